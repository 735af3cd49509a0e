// The names given on the command line (a file dropped on the program or its shortcut, "Send
// To", "Open with") each open a tool window prefilled as a drop would fill it; nothing starts.
#include <windows.h>

#include <shellapi.h>

#include <array>

#include "app/app.h"
#include "app/core/opening_plan.h"
#include "common/owner.h"
#include "common/text.h"
#include "comparer/comparer.h"
#include "fileio/file_io.h"
#include "fileio/system_names.h"
#include "joiner/joiner.h"
#include "resources/resource.h"
#include "splitter/splitter.h"

namespace {

// A drop of more files on the program opens no more windows than this.
constexpr size_t kMostNamedFiles = 32;

void OpenPlanned(HWND launcher, const Opening& opening, std::span<const char* const> names)
{
    switch (opening.tool) {
    case OpeningTool::Splitter:
        if (HWND splitter = OpenToolWindow(launcher, CreateSplitterWindow)) {
            SetItemTextOf(splitter, IDC_FILE_FIRST, names[opening.first]);
        }
        break;
    case OpeningTool::Joiner:
        if (HWND joiner = OpenToolWindow(launcher, CreateJoinerWindow)) {
            SetItemTextOf(joiner, IDC_FILE_FIRST, names[opening.first]);
        }
        break;
    case OpeningTool::Comparer:
        if (HWND comparer = OpenToolWindow(launcher, CreateComparerWindow)) {
            SetItemTextOf(comparer, IDC_FILE_FIRST, names[opening.first]);
            SetItemTextOf(comparer, IDC_FILE_SECOND, names[opening.second]);
        }
        break;
    }
}

}  // namespace

void OpenNamedFiles(HWND launcher, const wchar_t* commandLine)
{
    int count = 0;
    const Owner<LocalMemoryTraits<LPWSTR>> arguments(CommandLineToArgvW(commandLine, &count));
    if (!arguments || count < 2) {
        return;
    }
    // The first argument is the program itself.
    std::array<NameBlock, kMostNamedFiles> blocks;
    std::array<const char*, kMostNamedFiles> names{};
    size_t taken = 0;
    for (int index = 1; index < count && taken < kMostNamedFiles; ++index) {
        // Settled here, once, against the folder the program started in: a name given from a
        // prompt is relative to it, and the windows' dialogs move the current folder later.
        const NameBlock given = Utf8Of(arguments.get()[index]);
        blocks[taken] = given ? SettledTextOf(given.get()) : NameBlock();
        if (!blocks[taken]) {
            blocks[taken] = Utf8Of(arguments.get()[index]);
        }
        if (blocks[taken]) {
            names[taken] = blocks[taken].get();
            ++taken;
        }
    }
    std::array<Opening, kMostNamedFiles> openings{};
    const std::span<const char* const> given(names.data(), taken);
    const size_t planned = PlanOpenings(given, openings);
    for (size_t index = 0; index < planned; ++index) {
        OpenPlanned(launcher, openings[index], given);
    }
}
