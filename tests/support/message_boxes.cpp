/*
 * Finds message boxes by window class and owner, reads what they show, and answers them by posting
 * button commands. There are two ways to answer: AnswerBoxesUntil pumps messages itself and deals
 * with box after box, while AnswerNextMessageBox schedules a repeated look that also works inside
 * a modal loop on the same thread. Both record a box through DescribeBox before pressing its
 * button, since the box is gone afterwards.
 */
#include "support/message_boxes.h"

#include "support/caller.h"
#include "support/ui.h"

namespace testsupport {

namespace {

struct BoxSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK FindBoxProc(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<BoxSearch*>(lParam);
    // A longer class name is cut to 15 characters, which still cannot equal the six of "#32770".
    char cls[16] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(window) &&
        GetWindow(window, GW_OWNER) == search->owner) {
        search->found = window;
        // Ends the enumeration at the first match, leaving the topmost such box as the result.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindMessageBox(HWND owner)
{
    BoxSearch search = {owner, nullptr};
    EnumWindows(FindBoxProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForMessageBox(HWND owner, DWORD timeoutMs, std::source_location caller)
{
    CallerTrace trace(caller);
    HWND box = nullptr;
    // The condition stores the box it finds, so on a timeout the result stays null.
    EXPECT_TRUE(PumpUntil([&] { return (box = FindMessageBox(owner)) != nullptr; }, timeoutMs,
                          "a message box owned by the window"));
    return box;
}

std::string MessageBoxText(HWND box)
{
    return ItemText(box, 65535);
}

std::string MessageBoxCaption(HWND box)
{
    return WindowText(box);
}

void PressMessageBoxButton(HWND box, int buttonId)
{
    // Posted, not sent: the call returns before the box has handled the press, so the box may
    // still be open for a while.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, buttonId)));
}

namespace {

BOOL CALLBACK FindIconProc(HWND child, LPARAM lParam)
{
    char cls[16] = {};
    GetClassNameA(child, cls, sizeof cls);
    // The style's type bits hold one value, not separate flags, so they are masked and compared
    // whole.
    if (lstrcmpiA(cls, "Static") == 0 && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        *reinterpret_cast<HICON*>(lParam) = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HICON MessageBoxIcon(HWND box)
{
    HICON icon = nullptr;
    EnumChildWindows(box, FindIconProc, reinterpret_cast<LPARAM>(&icon));
    return icon;
}

namespace {

SeenBox DescribeBox(HWND owner, HWND box)
{
    SeenBox record;
    record.caption = MessageBoxCaption(box);
    record.text = MessageBoxText(box);
    record.retryCancel = HasButton(box, IDRETRY) && HasButton(box, IDCANCEL);
    // Comparing handles is enough, because LoadIconW gives the same shared handle each time for a
    // system icon.
    record.errorIcon = MessageBoxIcon(box) == LoadIconW(nullptr, IDI_ERROR);
    record.ownerDisabled = !IsWindowEnabled(owner);
    return record;
}

}  // namespace

::testing::AssertionResult AnswerBoxesUntil(HWND owner, const std::function<bool()>& done,
                                            std::vector<SeenBox>* seen, const std::vector<int>& answers,
                                            const std::function<void(size_t)>& between, DWORD timeoutMs)
{
    HWND answered = nullptr;
    return PumpUntil(
        [&] {
            // Without this wait, a box whose posted press is still pending would be found again,
            // recorded twice and use up the next answer.
            if (answered && IsWindow(answered)) {
                return false;  // the last box is still on its way out
            }
            answered = nullptr;
            HWND box = FindMessageBox(owner);
            if (box) {
                const size_t index = seen->size();
                seen->push_back(DescribeBox(owner, box));
                if (between) {
                    between(index);
                }
                // With answers {IDRETRY}, box 0 gets Retry and box 1 gets IDOK. The index counts
                // from the start of the list passed in, so boxes already in it shift the answers.
                PressMessageBoxButton(box, index < answers.size() ? answers[index] : IDOK);
                answered = box;
                return false;
            }
            // Asked only in a pass that finds no box, so the run cannot end with one left
            // unanswered.
            return done();
        },
        timeoutMs, "the end of the run, with its message boxes answered");
}

std::string DescribeBoxes(const std::vector<SeenBox>& boxes)
{
    std::string text;
    for (const SeenBox& box : boxes) {
        text += "[" + box.caption + ": " + box.text + "] ";
    }
    return text;
}

::testing::AssertionResult IsOneErrorBox(const std::vector<SeenBox>& boxes, const std::string& text,
                                         const std::string& caption)
{
    if (boxes.size() != 1) {
        return ::testing::AssertionFailure()
               << boxes.size() << " boxes instead of one: " << DescribeBoxes(boxes);
    }
    const SeenBox& box = boxes[0];
    // Gathers every difference, so one failure message tells them all.
    std::string wrong;
    if (box.text != text) {
        wrong += "text \"" + box.text + "\" instead of \"" + text + "\"; ";
    }
    if (box.caption != caption) {
        wrong += "caption \"" + box.caption + "\" instead of \"" + caption + "\"; ";
    }
    if (!box.errorIcon) {
        wrong += "no error icon; ";
    }
    if (box.retryCancel) {
        wrong += "Retry and Cancel; ";
    }
    if (!box.ownerDisabled) {
        wrong += "its window stayed enabled, so the box was not modal to it; ";
    }
    if (!wrong.empty()) {
        return ::testing::AssertionFailure() << wrong;
    }
    return ::testing::AssertionSuccess();
}

namespace {

// Looks once and, if no box is there, schedules itself again until the deadline. On a timeout it
// just stops, and the caller learns of it from `seen` staying false.
void VisitMessageBox(HWND owner, int button, std::function<void(HWND)> look,
                     std::shared_ptr<MessageBoxVisit> visit, DWORD deadline)
{
    HWND box = FindMessageBox(owner);
    if (box) {
        visit->seen = true;
        visit->box = DescribeBox(owner, box);
        if (look) {
            look(box);
        }
        PressMessageBoxButton(box, button);
        return;
    }
    // The signed difference stays right when the tick count wraps: at tick 0xFFFFFFF0 with
    // deadline 0x10 it is -32, so time is left.
    if (static_cast<LONG>(GetTickCount() - deadline) < 0) {
        // Captures by value, since this call's frame is gone when the next look runs.
        ScheduleOnce(20, [=] { VisitMessageBox(owner, button, look, visit, deadline); });
    }
}

}  // namespace

std::shared_ptr<MessageBoxVisit> AnswerNextMessageBox(HWND owner, int button,
                                                      std::function<void(HWND box)> look, DWORD timeoutMs)
{
    // Shared with the scheduled look, so the record stays valid even if the caller drops its
    // pointer first.
    auto visit = std::make_shared<MessageBoxVisit>();
    const DWORD deadline = GetTickCount() + timeoutMs;
    ScheduleOnce(20, [=] { VisitMessageBox(owner, button, look, visit, deadline); });
    return visit;
}

}  // namespace testsupport
