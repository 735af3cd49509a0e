// The About box, modal to its owner, with its three bold caption lines and the maker's two
// links.
#pragma once

#include <windows.h>

constexpr wchar_t kBoldTextClass[] = L"BOLDTEXT";
constexpr char kAboutFirstCaption[] = "Tarnwhistle Presents";
constexpr int kCaptionPoints = 14;
// Room for a caption line's text, terminator included.
constexpr int kCaptionTextBuffer = 128;
constexpr int kPointsPerInch = 72;
// The About box's icon control: the template gives it no id of its own.
constexpr int kAboutIconId = -1;

void RegisterBoldTextClass(HINSTANCE instance);
// The text a caption control shows, by its id.
const char* BoldCaptionText(int controlId);
// The caption font for a device context: its current font at 14 points at the given
// resolution, heavy, its width following its height.
bool MakeCaptionFont(HDC dc, int dpi, LOGFONTW* font);

INT_PTR ShowAboutBox(HWND owner, const char* secondLine, const char* thirdLine);
