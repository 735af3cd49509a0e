// Resource and control ids, shared by the resource script and the code. Plain macros,
// since the resource compiler reads this file too.
#pragma once

// Icon
#define IDI_PELKARON 500

// Dialog templates
#define IDD_LAUNCHER 2000
#define IDD_SPLITTER 2100
#define IDD_COMPARER 2200
#define IDD_JOINER 2300
#define IDD_CRC 2400
#define IDD_ABOUT 8900

// Launcher (2000)
#define IDC_LAUNCH_SPLIT 10
#define IDC_LAUNCH_JOIN 20
#define IDC_LAUNCH_COMPARE 30
#define IDC_LAUNCH_CRC 40
#define IDC_LAUNCH_ABOUT 70
#define IDC_LAUNCH_EXIT 80
#define IDC_LAUNCH_WEB 101

// About box (8900)
#define IDC_ABOUT_OK 1
#define IDC_ABOUT_CAPTION_FIRST 20
#define IDC_ABOUT_CAPTION_SECOND 21
#define IDC_ABOUT_CAPTION_THIRD 22
#define IDC_ABOUT_WEB 30
#define IDC_ABOUT_MAIL 31

// Shared by all tool windows (2100 to 2400). No control has the id IDOK or IDCANCEL, so
// Esc does nothing in a tool window.
#define IDC_FILE_FIRST 100
#define IDC_FILE_SECOND 101
#define IDC_BROWSE_FIRST 110
#define IDC_BROWSE_SECOND 111
#define IDC_TOOL_OK 1001
#define IDC_TOOL_CANCEL 1002

// File Splitter (2100)
#define IDC_SPLIT_UNITS 200
#define IDC_SPLIT_EXTENSION 201
#define IDC_SPLIT_SIZE 300
#define IDC_SPLIT_SPIN 301
#define IDC_SPLIT_FILE_SIZE 310
#define IDC_SPLIT_PARTS 311
#define IDC_SPLIT_LAST_PART 312

// File Joiner (2300)
#define IDC_JOIN_DELETE_PARTS 120
