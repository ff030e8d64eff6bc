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
// A mismatch with every algorithm of a digest's length, and disagreements that prove nothing
#define IDS_VERDICT_CLIPBOARD_ALL_MISMATCH 300
#define IDS_VERDICT_FILE_ALL_MISMATCH 301
#define IDS_VERDICT_CLIPBOARD_NOT_COUNTED 302
#define IDS_VERDICT_CLIPBOARD_OTHER_FILE 303
#define IDS_VERDICT_FILE_OTHER_FILE 304
#define IDS_VERDICT_CLIPBOARD_NOT_COMPUTABLE 305
#define IDS_VERDICT_FILE_NOT_COMPUTABLE 306
#define IDS_VERDICT_LIST_SEPARATOR 307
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
// An option of Qt's given without its value
#define IDS_CMDLINE_NO_VALUE 430
#define IDS_CMDLINE_NO_VALUE_EN 431

// Signatures: the result box's words (%1 the signature file, %2 what it signs or the signer,
// %3 the fingerprint, %4 a date)
#define IDS_SIG_VALID 330
#define IDS_SIG_UNCERTIFIED 331
#define IDS_SIG_EXPIRED 332
#define IDS_SIG_NOKEY 333
#define IDS_SIG_BAD 334
#define IDS_SIG_REVOKED 335
#define IDS_SIG_NOTCHECKED 336
// sumvera --check: one line per reference and per signature, in Chinese and in English
#define IDS_CHECK_MATCH 340
#define IDS_CHECK_MISMATCH 341
#define IDS_CHECK_UNPROVEN 342
#define IDS_CHECK_UNJUDGED 343
#define IDS_CHECK_NOTHING 344
#define IDS_CHECK_SIG_VALID 345
#define IDS_CHECK_SIG_UNCERTIFIED 346
#define IDS_CHECK_SIG_EXPIRED 347
#define IDS_CHECK_SIG_NOKEY 348
#define IDS_CHECK_SIG_BAD 349
#define IDS_CHECK_SIG_REVOKED 350
#define IDS_CHECK_SIG_NOTCHECKED 351
#define IDS_CHECK_NO_FILE 352
#define IDS_CHECK_CHANGED 353
#define IDS_CHECK_MATCH_EN 360
#define IDS_CHECK_MISMATCH_EN 361
#define IDS_CHECK_UNPROVEN_EN 362
#define IDS_CHECK_UNJUDGED_EN 363
#define IDS_CHECK_NOTHING_EN 364
#define IDS_CHECK_SIG_VALID_EN 365
#define IDS_CHECK_SIG_UNCERTIFIED_EN 366
#define IDS_CHECK_SIG_EXPIRED_EN 367
#define IDS_CHECK_SIG_NOKEY_EN 368
#define IDS_CHECK_SIG_BAD_EN 369
#define IDS_CHECK_SIG_REVOKED_EN 370
#define IDS_CHECK_SIG_NOTCHECKED_EN 371
#define IDS_CHECK_NO_FILE_EN 372
#define IDS_CHECK_CHANGED_EN 373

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
