#pragma once

// Resource numbers of the program: templates, pictures, texts, controls, commands.

// Dialog templates
#define IDD_ABOUTBOX 100
#define IDD_MAIN_DIALOG 102

// Pictures
#define IDR_MAINFRAME 128
#define IDB_BANNER 129

// String table
#define IDS_ABOUTBOX 101
#define IDS_MULTI_DROP 104
#define IDS_BROWSE_TITLE 106
#define IDS_GET_HASH_PARAM_ERROR 108
#define IDS_HASH_DATA_ERROR 109
#define IDS_CREATE_HASH_ERROR 110
#define IDS_ACQUIRE_CONTEXT_ERROR 111
#define IDS_HELP_TEXT 112
#define IDS_HELP_TITLE 113
#define IDS_BAD_PATH 114
#define IDS_NOT_FOUND 115
#define IDS_ACCESS_DENIED 116
#define IDS_IN_USE 117
#define IDS_CALCULATING 118
#define IDS_BUSY 119
// Progress of a long digest
#define IDS_PROGRESS_TITLE 200
#define IDS_PROGRESS_DONE 201
#define IDS_PROGRESS_SPEED 202
#define IDS_PROGRESS_SPEED_UNKNOWN 203
#define IDS_PROGRESS_TIME_LEFT 204
#define IDS_PROGRESS_SECONDS 205
#define IDS_PROGRESS_MINUTES 206
#define IDS_PROGRESS_HOURS 207
// The verdict on a digest
#define IDS_VERDICT_CLIPBOARD_MATCH 220
#define IDS_VERDICT_CLIPBOARD_MISMATCH 221
#define IDS_VERDICT_FILE_MATCH 222
#define IDS_VERDICT_FILE_MISMATCH 223
#define IDS_VERDICT_CLIPBOARD_ALG_MATCH 224
#define IDS_VERDICT_CLIPBOARD_ALG_MISMATCH 225
#define IDS_VERDICT_FILE_ALG_MATCH 226
#define IDS_VERDICT_FILE_ALG_MISMATCH 227
#define AFX_IDP_FAILED_TO_LAUNCH_HELP 61703
// Without a mouse, and for screen readers
#define IDS_VERDICT_OWN 400
#define IDS_COPY_DIGEST 401
#define IDS_BROWSE_NAME 402
// The command line
#define IDS_CMDLINE_USAGE 240
#define IDS_CMDLINE_VERSION 241
#define IDS_CMDLINE_UNKNOWN 242
// The same in English, where the system's messages are not Chinese
#define IDS_CMDLINE_USAGE_EN 270
#define IDS_CMDLINE_UNKNOWN_EN 271
// No display to open the window on
#define IDS_NO_DISPLAY 272
#define IDS_NO_DISPLAY_EN 273

// Controls of the main dialog
#define IDOK 1
#define IDCANCEL 2
#define IDC_BROWSE 1000
#define IDC_PATH 1001
#define IDC_MD5 1002
#define IDC_HELPBTN 1003
#define IDC_BANNER 0xFFF0
#define IDC_STATIC (-1)

// Commands
#define IDM_ABOUTBOX 0x0010
#define ID_HELP 0xE146
#define HID_BASE_RESOURCE 0x20000
