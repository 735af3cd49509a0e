// Hover and link buttons: how they paint, and how the one hot control follows the mouse.
#include <gtest/gtest.h>

#include <string>

#include "common/module.h"
#include "controls/dpi.h"
#include "controls/hover_buttons.h"
#include "support/high_contrast.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

// Buttons and canvases share this size, so a pixel position on a canvas is the same position in
// the control.
constexpr int kWidth = 300;
constexpr int kHeight = 30;

// The buttons' lines at each resolution, in pixels: the frame's width, the focus
// rectangle's distance from the edge and the width of its dotted lines (1, 2 and 1 at 96 dpi,
// scaled to the nearest pixel).
struct Lines {
    int dpi;
    int frame;
    int focusInset;
    int focusLine;
};
// Halves round up: at 120 dpi the factor is 1.25, which turns 1, 2 and 1 into 1.25, 2.5 and 1.25,
// so 1, 3 and 1. At 168 dpi the inset is 3.5 and becomes 4.
constexpr Lines kLinesAt[] = {
    {96, 1, 2, 1}, {120, 1, 3, 1}, {144, 2, 3, 2}, {168, 2, 4, 2}, {192, 2, 4, 2},
};

// Looks the resolution up by exact match. An unlisted one fails the test without stopping it, and
// the 96 dpi row is returned so that the caller still has numbers to work with.
Lines LinesAt(int dpi)
{
    for (const Lines& lines : kLinesAt) {
        if (lines.dpi == dpi) {
            return lines;
        }
    }
    ADD_FAILURE() << "no expectations for " << dpi << " dpi";
    return kLinesAt[0];
}

// Pixels of one row, or one column, between the given ends, that differ in the two canvases.
int ChangedInRow(const Canvas& a, const Canvas& b, int y, int from, int to)
{
    // The far end is not included, and each comparison adds 0 or 1 to the count.
    int changed = 0;
    for (int x = from; x < to; ++x) {
        changed += a.Pixel(x, y) != b.Pixel(x, y);
    }
    return changed;
}
int ChangedInColumn(const Canvas& a, const Canvas& b, int x, int from, int to)
{
    int changed = 0;
    for (int y = from; y < to; ++y) {
        changed += a.Pixel(x, y) != b.Pixel(x, y);
    }
    return changed;
}

// Two hover buttons, one above the other, and a link button to their right, in a popup of their
// own. The hot control and the TrackMouseEvent pointer are globals that the tests write to
// directly, so both are put back around each test.
class Buttons : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The popup starts at (100, 100), which leaves the screen point (5, 5) outside it for
        // tests that move the cursor away. It is 640 wide, and the link button spans 320 to 620.
        // It is visible because a hidden window collects no update region for NeedsPaint to see.
        parent_ = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 100, 2 * kWidth + 40, 200,
                                  nullptr, nullptr, gAppInstance, nullptr);
        ASSERT_NE(parent_, nullptr);
        hover_ = MakeButton(kHoverButtonClass, L"Split", 10, 10, 10);
        next_ = MakeButton(kHoverButtonClass, L"Join", 20, 10, 50);
        link_ = MakeButton(kLinkButtonClass, L"http://example/", 101, kWidth + 20, 10);
        // Saved before a derived fixture can clear the pointer; TearDown writes it back.
        savedTrack_ = gTrackMouseEvent;
        gHotControl = nullptr;
    }
    void TearDown() override
    {
        // Without this, a test that ran with no TrackMouseEvent would leave the later ones on the
        // timer path.
        gTrackMouseEvent = savedTrack_;
        gHotControl = nullptr;
    }

    // Creates an owner-drawn child of the common size. A failure is only recorded, since a
    // function that returns a value can't use ASSERT.
    HWND MakeButton(const wchar_t* cls, const wchar_t* text, int id, int x, int y)
    {
        // For a child window the menu parameter carries the control's id, widened through INT_PTR
        // to the size of a handle.
        HWND button = CreateWindowExW(
            0, cls, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, x, y, kWidth, kHeight, parent_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), gAppInstance, nullptr);
        EXPECT_NE(button, nullptr);
        return button;
    }

    // What a dialog hands the control to paint it whole onto the canvas.
    static DRAWITEMSTRUCT DrawItem(HWND control, const Canvas& canvas, UINT action, UINT state)
    {
        // Zeroed first, so that the fields not set below hold no stray values.
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.CtlID = GetDlgCtrlID(control);
        item.itemAction = action;
        item.itemState = state;
        item.hwndItem = control;
        item.hDC = canvas.dc();
        item.rcItem = {0, 0, kWidth, kHeight};
        return item;
    }

    // Sends the draw request straight to the control, which paints onto the canvas before the call
    // returns. The structure can therefore live on the stack, and no WM_PAINT or message loop is
    // involved. The resolution is the one the control finds for itself; PaintAt is for choosing
    // another.
    static LRESULT Paint(HWND control, const Canvas& canvas, UINT action, UINT state)
    {
        DRAWITEMSTRUCT item = DrawItem(control, canvas, action, state);
        return SendMessageA(control, UM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    }

    // Paints as the class procedure does, at a resolution of the test's choosing.
    static void PaintAt(HWND control, const Canvas& canvas, UINT action, UINT state, int dpi)
    {
        const DRAWITEMSTRUCT item = DrawItem(control, canvas, action, state);
        wchar_t cls[32] = {};
        GetClassNameW(control, cls, std::size(cls));
        // Anything that is not a link button is painted as a hover button. The comparison is
        // case-sensitive, so the class must be registered with the constant's exact spelling.
        if (lstrcmpW(cls, kLinkButtonClass) == 0) {
            PaintLinkButton(item, dpi);
        } else {
            PaintHoverButton(item, dpi);
        }
    }

    // The lines at the resolution of the test's windows.
    Lines WindowLines() const { return LinesAt(WindowDpi(parent_)); }

    // In screen coordinates, as SetCursorPos takes them.
    static POINT CentreOf(HWND control)
    {
        RECT rect;
        GetWindowRect(control, &rect);
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    // Asks whether the control has an update region, without erasing or validating it, so asking
    // twice gives the same answer.
    static bool NeedsPaint(HWND control) { return GetUpdateRect(control, nullptr, FALSE) != 0; }

    // Drops whatever repaint is pending, so that a later NeedsPaint sees only what was invalidated
    // after this call.
    static void Validate(HWND control) { ValidateRect(control, nullptr); }

    HWND parent_ = nullptr;
    HWND hover_ = nullptr;
    HWND next_ = nullptr;
    HWND link_ = nullptr;
    TrackMouseEventCall savedTrack_ = nullptr;
};

// The frame depends only on whether the control is hot. The pressed fill needs both the select
// action and the selected state: a full redraw while the button is held down shows the hot fill,
// and so does a select action that releases it.
TEST_F(Buttons, HoverButtonFillAndFrameByState)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const struct {
        const char* what;
        bool hot;
        UINT action;
        UINT state;
        COLORREF fill;
        COLORREF frame;
    } rows[] = {
        {"normal", false, ODA_DRAWENTIRE, 0, face, highlight},
        {"hot", true, ODA_DRAWENTIRE, 0, kHotFill, kHotFrame},
        {"pressed and hot", true, ODA_SELECT, ODS_SELECTED, kPressedFill, kHotFrame},
        {"pressed, not hot", false, ODA_SELECT, ODS_SELECTED, kPressedFill, highlight},
        {"held down, full redraw", true, ODA_DRAWENTIRE, ODS_SELECTED, kHotFill, kHotFrame},
        {"select action, released", true, ODA_SELECT, 0, kHotFill, kHotFrame},
    };
    const Lines lines = WindowLines();
    for (const auto& row : rows) {
        Canvas canvas(kWidth, kHeight);
        // Painting reads the global, so the hot state can be set without any mouse message.
        gHotControl = row.hot ? hover_ : nullptr;
        Paint(hover_, canvas, row.action, row.state);
        // Five pixels in at mid-height lies inside the frame, which is at most two pixels wide in
        // the table.
        EXPECT_EQ(canvas.Pixel(5, kHeight / 2), row.fill) << row.what;
        EXPECT_EQ(canvas.Pixel(0, 0), row.frame) << row.what;
        EXPECT_EQ(canvas.Pixel(kWidth - 1, kHeight - 1), row.frame) << row.what;
        EXPECT_EQ(canvas.Pixel(kWidth / 2, 0), row.frame) << row.what;
        // The frame's innermost corner pixel, and below it the first one past the frame. With a
        // frame of 2 these are (1, 1) and (2, 2).
        EXPECT_EQ(canvas.Pixel(lines.frame - 1, lines.frame - 1), row.frame) << row.what;
        EXPECT_EQ(canvas.Pixel(lines.frame, lines.frame), row.fill)
            << row.what << ": frame is " << lines.frame << " pixels";
    }
}

// With high contrast on, the buttons draw in the system's colours: a hot or pressed hover button
// as a selection is shown, the others as the window's text on the button face, and a link in
// the hot-light colour. Off, they keep their own tints (the tests above).
TEST_F(Buttons, HighContrastTakesTheSystemsColours)
{
    // Switched on before the colours are read, so that the expectations come from the scheme the
    // buttons will paint in.
    const HighContrast contrast(true);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const struct {
        const char* what;
        bool hot;
        UINT action;
        UINT state;
        COLORREF fill;
        COLORREF frame;
        COLORREF ink;
    } rows[] = {
        {"normal", false, ODA_DRAWENTIRE, 0, face, text, text},
        {"hot", true, ODA_DRAWENTIRE, 0, highlight, highlightText, highlightText},
        {"pressed", false, ODA_SELECT, ODS_SELECTED, highlight, highlightText, highlightText},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Canvas canvas(kWidth, kHeight);
        gHotControl = row.hot ? hover_ : nullptr;
        Paint(hover_, canvas, row.action, row.state);
        EXPECT_EQ(canvas.Pixel(5, kHeight / 2), row.fill);
        EXPECT_EQ(canvas.Pixel(0, 0), row.frame);
        // The caption's ink is all that the frame's colour covers beyond the frame itself.
        const int frameLine = WindowLines().frame;
        // A frame one pixel wide covers 2 * (300 + 30) - 4 = 656 pixels, because the corners are
        // shared, and the bound is 660. In each row the frame and the ink have the same colour, so
        // a larger count must include pixels of the caption.
        EXPECT_GT(canvas.PixelsOf(row.ink), 2 * (kWidth + kHeight) * frameLine)
            << "no caption in " << row.ink;
    }
    // A hot-light colour of the test's that reads on the face (Wine's own light scheme gives
    // one that does not; the test below has that case).
    const int element = COLOR_HOTLIGHT;
    // System colours are shared by the whole desktop, so the old value is kept and put back after
    // the loop. The checks inside the loop are EXPECTs, which don't leave the test before that.
    const COLORREF before = GetSysColor(element);
    const COLORREF hotLight = RGB(0, 0, 160);
    ASSERT_TRUE(SetSysColors(1, &element, &hotLight));
    for (bool hot : {false, true}) {
        SCOPED_TRACE(hot ? "hot link" : "link");
        gHotControl = hot ? link_ : nullptr;
        Canvas canvas(kWidth, kHeight);
        Paint(link_, canvas, ODA_DRAWENTIRE, 0);
        // A link keeps the button face behind it even when hot; only its text takes the hot-light
        // colour.
        EXPECT_EQ(canvas.Pixel(5, kHeight / 2), face);
        EXPECT_GT(canvas.PixelsOf(hotLight), 0);
        EXPECT_EQ(canvas.PixelsOf(kLinkTextColour), 0) << "no fixed blue";
    }
    SetSysColors(1, &element, &before);
}

// Compares a button painted with and without focus in the same hot state, so that any difference
// comes from the focus rectangle.
TEST_F(Buttons, FocusRectangleInsideTheFrame)
{
    const Lines lines = WindowLines();
    const int inset = lines.focusInset;
    for (bool hot : {false, true}) {
        gHotControl = hot ? hover_ : nullptr;
        Canvas plain(kWidth, kHeight);
        Paint(hover_, plain, ODA_DRAWENTIRE, 0);
        Canvas focused(kWidth, kHeight);
        // Here the action is the focus change alone, while the canvas is new. The rows outside the
        // rectangle can match the plain button only if this action paints the fill and frame too.
        Paint(hover_, focused, ODA_FOCUS, ODS_FOCUS);
        const COLORREF fill = plain.Pixel(5, kHeight / 2);
        // A dotted line alters about half of its pixels, roughly 148 of 296 at 96 dpi, so a
        // quarter of the width, 75, is a loose lower bound.
        EXPECT_GT(ChangedInRow(focused, plain, inset, inset, kWidth - inset), kWidth / 4)
            << (hot ? "hot" : "not hot");
        EXPECT_EQ(ChangedInRow(focused, plain, inset - 1, 0, kWidth), 0) << "the row outside it";
        // The row just below the rectangle's top line must still be plain fill, which shows that
        // the rectangle is an outline. At 96 dpi this is row 3, from x = 3 to 19.
        for (int x = inset + lines.focusLine; x < 20; ++x) {
            EXPECT_EQ(focused.Pixel(x, inset + lines.focusLine), fill)
                << "inside the focus rectangle at " << x;
            EXPECT_EQ(plain.Pixel(x, inset), fill) << "no focus, no rectangle, at " << x;
        }
    }
}

// Passes the resolution to the painting functions directly, so all the table's rows are tested
// whatever the screen's own resolution is.
TEST_F(Buttons, FrameAndFocusRectangleFollowTheResolution)
{
    for (const Lines& lines : kLinesAt) {
        SCOPED_TRACE(testing::Message() << lines.dpi << " dpi");
        const int inset = lines.focusInset;
        const int inside = inset + lines.focusLine;
        // Hot, so that the frame and the fill have the fixed tints compared below rather than the
        // scheme's colours.
        gHotControl = hover_;
        Canvas plain(kWidth, kHeight);
        PaintAt(hover_, plain, ODA_DRAWENTIRE, 0, lines.dpi);
        Canvas focused(kWidth, kHeight);
        PaintAt(hover_, focused, ODA_DRAWENTIRE, ODS_FOCUS, lines.dpi);
        // Checks the full thickness of the frame at the middle of each side. The pixels further in
        // are checked by the next loop.
        for (int i = 0; i < lines.frame; ++i) {
            EXPECT_EQ(plain.Pixel(kWidth / 2, i), kHotFrame) << "top row " << i;
            EXPECT_EQ(plain.Pixel(kWidth / 2, kHeight - 1 - i), kHotFrame) << "bottom row " << i;
            EXPECT_EQ(plain.Pixel(i, kHeight / 2), kHotFrame) << "left column " << i;
            EXPECT_EQ(plain.Pixel(kWidth - 1 - i, kHeight / 2), kHotFrame) << "right column " << i;
        }
        // The gap between frame and focus rectangle: row 1 at 96 dpi, rows 2 and 3 at 192 dpi.
        for (int i = lines.frame; i < inset; ++i) {
            EXPECT_EQ(focused.Pixel(kWidth / 2, i), kHotFill) << "between frame and focus, row " << i;
        }
        // Each line of the dotted rectangle changes every other pixel.
        for (int i = inset; i < inside; ++i) {
            // At 96 dpi the rectangle's inside starts at 3, which leaves 294 pixels between the
            // corners. Half of that is 147, and one less is allowed for where the dots happen to
            // start, so at least 146 must change.
            EXPECT_GE(ChangedInRow(focused, plain, i, inside, kWidth - inside), (kWidth - 2 * inside) / 2 - 1)
                << "top row " << i;
            EXPECT_GE(ChangedInRow(focused, plain, kHeight - 1 - i, inside, kWidth - inside),
                      (kWidth - 2 * inside) / 2 - 1)
                << "bottom row " << i;
            // The same count down the shorter side: at 96 dpi 24 pixels, so at least 11.
            EXPECT_GE(ChangedInColumn(focused, plain, i, inside, kHeight - inside),
                      (kHeight - 2 * inside) / 2 - 1)
                << "left column " << i;
        }
        // The unchanged rows on both sides bound the line's thickness: it is neither wider than
        // expected nor shifted by a pixel.
        EXPECT_EQ(ChangedInRow(focused, plain, inside, inside, kWidth - inside), 0) << "the row inside it";
        EXPECT_EQ(ChangedInRow(focused, plain, inset - 1, 0, kWidth), 0) << "the row outside it";

        // A link has no frame, and the same focus rectangle.
        gHotControl = nullptr;
        Canvas link(kWidth, kHeight);
        PaintAt(link_, link, ODA_DRAWENTIRE, 0, lines.dpi);
        Canvas linkFocused(kWidth, kHeight);
        PaintAt(link_, linkFocused, ODA_DRAWENTIRE, ODS_FOCUS, lines.dpi);
        // The corner would show a frame if there were one; for a link it is the bare face.
        EXPECT_EQ(link.Pixel(0, 0), GetSysColor(COLOR_BTNFACE));
        EXPECT_GE(ChangedInRow(linkFocused, link, inset, inside, kWidth - inside),
                  (kWidth - 2 * inside) / 2 - 1);
        EXPECT_EQ(ChangedInRow(linkFocused, link, inside, inside, kWidth - inside), 0);
        EXPECT_EQ(ChangedInRow(linkFocused, link, inset - 1, 0, kWidth), 0);
    }
}

// Boldness is measured as ink: the same caption is painted in both states and must cover clearly
// more pixels when hot.
TEST_F(Buttons, CaptionIsBoldOnlyWhenHot)
{
    Canvas regular(kWidth, kHeight);
    gHotControl = nullptr;
    Paint(hover_, regular, ODA_DRAWENTIRE, 0);
    Canvas bold(kWidth, kHeight);
    gHotControl = hover_;
    Paint(hover_, bold, ODA_DRAWENTIRE, 0);
    // Each count is taken against the fill of its own state, because a hot button no longer has
    // the button face behind its caption.
    const int regularInk = regular.InkPixels(GetSysColor(COLOR_BTNFACE));
    const int boldInk = bold.InkPixels(kHotFill);
    EXPECT_GT(regularInk, 0);
    // At least a tenth more: 1000 regular pixels would need more than 1100 bold ones.
    EXPECT_GT(boldInk, regularInk + regularInk / 10);

    // The device context is handed back as it came: same font, same background mode.
    EXPECT_EQ(GetBkMode(bold.dc()), OPAQUE);
}

// Finds the cut by comparing whole bitmaps. Text beyond the limit must change nothing, and one
// character less must change something. A hover button draws 49 characters, a link 59.
TEST_F(Buttons, CaptionsCutToTheClassBuffer)
{
    const struct {
        HWND control;
        size_t drawn;
    } rows[] = {{hover_, 49}, {link_, 59}};
    for (const auto& row : rows) {
        // A narrow letter keeps the longest caption, 59 characters, short in pixels, so that its
        // end stays within the button's 300.
        const std::string kept(row.drawn, 'i');
        SetWindowTextA(row.control, kept.c_str());
        Canvas exact(kWidth, kHeight);
        Paint(row.control, exact, ODA_DRAWENTIRE, 0);
        // The additions are wide letters, so that drawing even one of them would alter the
        // picture.
        SetWindowTextA(row.control, (kept + "WWWW").c_str());
        Canvas longer(kWidth, kHeight);
        Paint(row.control, longer, ODA_DRAWENTIRE, 0);
        EXPECT_EQ(exact.Bits(), longer.Bits()) << row.drawn;
        SetWindowTextA(row.control, (kept.substr(1)).c_str());
        Canvas shorter(kWidth, kHeight);
        Paint(row.control, shorter, ODA_DRAWENTIRE, 0);
        // Guards the equality above: if the last characters fell outside the button, this picture
        // would be the same too and the limit would not have been tested.
        EXPECT_NE(exact.Bits(), shorter.Bits()) << row.drawn;
    }
}

TEST_F(Buttons, LinkButtonBlueOnButtonFaceBoldWhenHot)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Indexed by the hot flag: 0 for the regular text, 1 for the bold.
    int inkByHot[2] = {};
    for (bool hot : {false, true}) {
        gHotControl = hot ? link_ : nullptr;
        Canvas canvas(kWidth, kHeight);
        Paint(link_, canvas, ODA_DRAWENTIRE, 0);
        EXPECT_EQ(canvas.Pixel(0, 0), face) << "no frame";
        EXPECT_EQ(canvas.Pixel(5, kHeight / 2), face);
        int blue = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const COLORREF p = canvas.Pixel(x, y);
                if (p != face) {
                    ++inkByHot[hot];
                    blue += p == kLinkTextColour;
                }
            }
        }
        EXPECT_GT(blue, 0);
        // Blended edge pixels would count as ink but not as blue, so equal counts mean that the
        // text is drawn without anti-aliasing.
        EXPECT_EQ(blue, inkByHot[hot]) << "every ink pixel is pure blue";
    }
    EXPECT_GT(inkByHot[1], inkByHot[0] + inkByHot[0] / 10);

    // Pressing does not change a link's look.
    gHotControl = nullptr;
    Canvas normal(kWidth, kHeight);
    Canvas pressed(kWidth, kHeight);
    Paint(link_, normal, ODA_DRAWENTIRE, 0);
    // The same action and state give a hover button its pressed fill.
    Paint(link_, pressed, ODA_SELECT, ODS_SELECTED);
    EXPECT_EQ(normal.Bits(), pressed.Bits());
}

// In any scheme a link reads on the button face: its own blue where that contrasts enough (a
// ratio of 4.5), else the hot-light colour, else the button's or the window's text colour.
TEST_F(Buttons, LinkReadsOnTheFaceOfAnyScheme)
{
    // The object is kept for the whole test, and its setting is changed for each row.
    HighContrast contrast(false);
    const int elements[] = {COLOR_BTNFACE, COLOR_HOTLIGHT, COLOR_BTNTEXT, COLOR_WINDOWTEXT};
    COLORREF before[std::size(elements)];
    // All four values are read before the first change, then restored together at the end.
    for (size_t i = 0; i < std::size(elements); ++i) {
        before[i] = GetSysColor(elements[i]);
    }
    const COLORREF dark = RGB(32, 32, 32);
    const COLORREF light = RGB(240, 240, 240);
    const COLORREF darkBlue = RGB(0, 0, 128);
    const COLORREF lightBlue = RGB(120, 170, 255);
    const COLORREF nearWhite = RGB(250, 250, 250);
    const COLORREF grey = RGB(60, 60, 60);
    // The ratios behind the choices: on the dark face dark blue reaches about 1.02 and grey 60
    // about 1.5, so both are passed over. In the last row the pale hot-light has about 1.2 on the
    // light face and the dark blue button text about 14. That row also shows that high contrast
    // leaves out the link's own blue, which would have read there.
    const struct {
        const char* what;
        bool highContrast;
        COLORREF face, hotLight, buttonText, windowText;
        COLORREF ink;
    } rows[] = {
        {"light face: the link's own blue", false, light, darkBlue, RGB(0, 0, 0), RGB(0, 0, 0),
         kLinkTextColour},
        {"dark face, light hot-light", false, dark, lightBlue, nearWhite, nearWhite, lightBlue},
        {"dark face, dark hot-light", false, dark, darkBlue, nearWhite, RGB(200, 200, 200), nearWhite},
        {"dark face, only the window text reads", false, dark, darkBlue, grey, nearWhite, nearWhite},
        {"high contrast, a hot-light as pale as the face", true, light, RGB(224, 224, 224), darkBlue,
         RGB(0, 0, 0), darkBlue},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        contrast.Set(row.highContrast);
        const COLORREF scheme[] = {row.face, row.hotLight, row.buttonText, row.windowText};
        // Set before painting, so the link must look the colours up when it draws rather than keep
        // earlier ones.
        ASSERT_TRUE(SetSysColors(static_cast<int>(std::size(elements)), elements, scheme));
        Canvas canvas(kWidth, kHeight);
        Paint(link_, canvas, ODA_DRAWENTIRE, 0);
        EXPECT_EQ(canvas.Pixel(5, kHeight / 2), row.face);
        EXPECT_GT(canvas.PixelsOf(row.ink), 20) << "drawn in the colour that reads";
        // Candidates can share a value, as the button and window text do in the first row, so
        // those equal to the expected ink are skipped.
        for (COLORREF other : {kLinkTextColour, row.hotLight, row.buttonText, row.windowText}) {
            if (other != row.ink) {
                EXPECT_EQ(canvas.PixelsOf(other), 0) << "nothing in " << std::hex << other;
            }
        }
    }
    SetSysColors(static_cast<int>(std::size(elements)), elements, before);
}

TEST_F(Buttons, LinkButtonShowsTheHandCursor)
{
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    ASSERT_NE(hand, nullptr);
    // The message is sent by hand with a client-area hit and a mouse move in its parameter, so the
    // real cursor need not be over the link.
    const LRESULT result = SendMessageA(link_, WM_SETCURSOR, reinterpret_cast<WPARAM>(link_),
                                        MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // The result is the cursor's handle, not just a nonzero value. Handles can be compared because
    // system cursors are shared and loading one again gives the same handle.
    EXPECT_EQ(result, reinterpret_cast<LRESULT>(hand));
    EXPECT_EQ(GetCursor(), hand);
}

// The moves are sent straight to the controls and no messages are pumped in between, so a leave
// notice that the real cursor's position might cause can't disturb the sequence.
TEST_F(Buttons, OneHotControlAsTheMouseMovesAcross)
{
    // New visible windows are still waiting for their first paint, which would make the checks
    // below true from the start.
    Validate(hover_);
    Validate(next_);
    SendMessageA(hover_, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(gHotControl, hover_);
    EXPECT_TRUE(NeedsPaint(hover_));
    EXPECT_FALSE(NeedsPaint(next_));

    // The repaint from becoming hot is cleared, so that only a needless second one could show up.
    Validate(hover_);
    SendMessageA(hover_, WM_MOUSEMOVE, 0, MAKELPARAM(6, 5));
    EXPECT_EQ(gHotControl, hover_);
    EXPECT_FALSE(NeedsPaint(hover_)) << "moving within the hot control repaints nothing";

    SendMessageA(next_, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(gHotControl, next_);
    // Both controls change their look when the hot state passes from one to the other, so both
    // must be invalidated.
    EXPECT_TRUE(NeedsPaint(hover_)) << "the old hot control repaints as not hot";
    EXPECT_TRUE(NeedsPaint(next_));
}

// The first control's leave message arrives after the second has become hot. It may clear the hot
// state only for its own control, or the second would lose its highlight with the mouse still on
// it.
TEST_F(Buttons, LateMouseLeaveOnlyRepaints)
{
    SendMessageA(hover_, WM_MOUSEMOVE, 0, 0);
    SendMessageA(next_, WM_MOUSEMOVE, 0, 0);
    // Cleared after both moves, so that the repaints seen below come from the leave message alone.
    Validate(hover_);
    Validate(next_);
    EXPECT_EQ(SendMessageA(hover_, WM_MOUSELEAVE, 0, 0), 0);
    EXPECT_EQ(gHotControl, next_);
    EXPECT_TRUE(NeedsPaint(hover_));
    EXPECT_FALSE(NeedsPaint(next_));

    // This time the control that is left is the hot one, so the state ends.
    SendMessageA(next_, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(gHotControl, nullptr);
}

TEST_F(Buttons, TrackMouseEventEndsHotStateWhenTheCursorLeaves)
{
    ASSERT_NE(gTrackMouseEvent, nullptr) << "the platform has TrackMouseEvent";
    const POINT centre = CentreOf(hover_);
    // TrackMouseEvent goes by the real cursor, so the cursor must be over the button before the
    // move message starts the tracking.
    SetCursorPos(centre.x, centre.y);
    SendMessageA(hover_, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(gHotControl, hover_);
    SetCursorPos(5, 5);
    // The leave notice comes as a message some time after the cursor has moved, so the check has
    // to wait for it.
    EXPECT_EVENTUALLY(gHotControl == nullptr);
}

// BUTTON as it is on a platform without TrackMouseEvent: it asks for no leave message of
// its own, so only the timer can end the hot state.
WNDPROC gRealButtonProc = nullptr;
LRESULT CALLBACK NonTrackingButtonProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The move is dropped here and everything else goes on to the real button procedure, which
    // would otherwise ask for tracking itself.
    if (message == WM_MOUSEMOVE) {
        return 0;
    }
    return CallWindowProcA(gRealButtonProc, control, message, wParam, lParam);
}

// Runs the same buttons without TrackMouseEvent, so that a timer has to notice when the mouse has
// gone. Each test starts with the cursor on the first button and that button hot.
class TimerFallback : public Buttons {
protected:
    void SetUp() override
    {
        // First, because it creates the buttons and saves the TrackMouseEvent pointer that the
        // next line clears.
        Buttons::SetUp();
        gTrackMouseEvent = nullptr;
        gRealButtonProc = gButtonBaseProc;
        gButtonBaseProc = NonTrackingButtonProc;
        const POINT centre = CentreOf(hover_);
        // The timer checks where the cursor really is, so the cursor is put on the button before
        // the move message makes it hot.
        SetCursorPos(centre.x, centre.y);
        SendMessageA(hover_, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        ASSERT_EQ(gHotControl, hover_);
    }
    void TearDown() override
    {
        // Undoes what this class replaced; the base class then restores the TrackMouseEvent
        // pointer.
        gButtonBaseProc = gRealButtonProc;
        Buttons::TearDown();
    }
};

TEST_F(TimerFallback, StaysHotWhileTheCursorIsOver)
{
    // Three ticks, so that the state has outlasted several checks and not just the wait for the
    // first.
    ASSERT_TRUE(PumpUntilTimerFired(hover_, kLeaveTimerId, 3));
    EXPECT_EQ(gHotControl, hover_);
}

TEST_F(TimerFallback, EndsWhenTheCursorLeaves)
{
    SetCursorPos(5, 5);
    EXPECT_EVENTUALLY(gHotControl == nullptr);
    // KillTimer returns FALSE when there is no such timer, so the call serves as a test of whether
    // it was still running.
    EXPECT_FALSE(KillTimer(hover_, kLeaveTimerId)) << "the timer stops itself";
}

// The cursor stays where it is and the button's rectangle still contains it. Comparing positions
// would therefore not be enough: the timer has to ask which window is under the cursor.
TEST_F(TimerFallback, EndsWhenAnotherWindowCoversTheControl)
{
    RECT rect;
    GetWindowRect(hover_, &rect);
    // Not a static control: those are transparent to the mouse.
    HWND cover = CreateWindowExA(WS_EX_TOPMOST, "EDIT", "", WS_POPUP | WS_VISIBLE, rect.left, rect.top,
                                 rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                 gAppInstance, nullptr);
    ASSERT_NE(cover, nullptr);
    EXPECT_EVENTUALLY(gHotControl == nullptr);
}

TEST_F(TimerFallback, CaptureByTheControlKeepsItHotUntilReleased)
{
    // While the button has the capture, as during a press dragged off it, the timer must keep it
    // hot although the cursor is elsewhere.
    SetCapture(hover_);
    SetCursorPos(5, 5);
    ASSERT_TRUE(PumpUntilTimerFired(hover_, kLeaveTimerId, 3));
    EXPECT_EQ(gHotControl, hover_);
    // The timer has to be still running at this point, since nothing else would end the hot state.
    ReleaseCapture();
    EXPECT_EVENTUALLY(gHotControl == nullptr);
}

// The real cursor stays on the first button; the move to the second exists only as a message. No
// messages are pumped, so the second button's timer can't fire and end itself before it is
// checked.
TEST_F(TimerFallback, MovingToTheNextControlStopsTheFirstTimer)
{
    SendMessageA(next_, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(gHotControl, next_);
    EXPECT_FALSE(KillTimer(hover_, kLeaveTimerId)) << "cancelled for the old hot control";
    // Returns TRUE for a timer that existed, and stops it as well.
    EXPECT_TRUE(KillTimer(next_, kLeaveTimerId)) << "started for the new one";
}

}  // namespace
