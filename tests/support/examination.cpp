#include "support/examination.h"

#include <algorithm>
#include <vector>

#include "resources/resource.h"
#include "support/caller.h"
#include "support/pump.h"
#include "support/ui.h"

namespace testsupport {

void ChangeInputAndAwait(HWND splitter, const std::function<void()>& change, std::source_location caller)
{
    CallerTrace trace(caller);
    // What the field held each time the window showed a FileSize text: a look that was under
    // way before the change may still come back during it, for the text before.
    std::vector<std::string> shownFor;
    WindowTextLog shown(GetDlgItem(splitter, IDC_SPLIT_FILE_SIZE));
    shown.onText = [&](const std::string&) { shownFor.push_back(ItemText(splitter, IDC_FILE_FIRST)); };
    change();
    const std::string input = ItemText(splitter, IDC_FILE_FIRST);
    EXPECT_EVENTUALLY(std::find(shownFor.begin(), shownFor.end(), input) != shownFor.end())
        << "what the window found for the input \"" << input << "\"";
}

void SetInputAndAwait(HWND splitter, const std::string& text, std::source_location caller)
{
    ChangeInputAndAwait(
        splitter, [&] { SetItemText(splitter, IDC_FILE_FIRST, text); }, caller);
}

}  // namespace testsupport
