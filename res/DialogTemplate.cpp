#include "res/DialogTemplate.h"

#include "res/resource.h"

// Marks a caption for lupdate; the template keeps the source text.
#define QT_TRANSLATE_NOOP(scope, x) x

namespace res {
namespace {

constexpr DialogItem kAboutItems[] = {
    {"static", IDC_STATIC, "", nullptr, IDR_MAINFRAME, SS_ICON | WS_CHILD | WS_VISIBLE, 11, 17, 20, 20},
    {"static", IDC_STATIC, "", QT_TRANSLATE_NOOP("DialogTemplate", "Sumvera 1.0 版"), 0,
     SS_LEFT | SS_NOPREFIX | WS_CHILD | WS_VISIBLE | WS_GROUP, 40, 10, 119, 8},
    {"static", IDC_STATIC, "", QT_TRANSLATE_NOOP("DialogTemplate", "版权所有 (C) 2026 Quenlo"), 0,
     SS_LEFT | WS_CHILD | WS_VISIBLE | WS_GROUP, 40, 25, 119, 8},
    {"button", IDOK, "IDOK", QT_TRANSLATE_NOOP("DialogTemplate", "确定"), 0,
     BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP, 178, 7, 50, 14},
};

constexpr DialogItem kMainItems[] = {
    {"button", IDC_BROWSE, "IDC_BROWSE", QT_TRANSLATE_NOOP("DialogTemplate", "..."), 0,
     BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP, 241, 4, 17, 14},
    {"button", IDOK, "IDOK", QT_TRANSLATE_NOOP("DialogTemplate", "计算"), 0,
     BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 145, 24, 50, 14},
    {"button", IDCANCEL, "IDCANCEL", QT_TRANSLATE_NOOP("DialogTemplate", "退出"), 0,
     BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 209, 24, 50, 14},
    {"edit", IDC_MD5, "IDC_MD5", "", 0,
     ES_LEFT | ES_AUTOHSCROLL | ES_READONLY | WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 54, 45, 205,
     14},
    {"edit", IDC_PATH, "IDC_PATH", "", 0, ES_LEFT | ES_AUTOHSCROLL | WS_CHILD | WS_VISIBLE | WS_BORDER, 54, 4,
     176, 14},
    {"static", IDC_STATIC, "", QT_TRANSLATE_NOOP("DialogTemplate", "文件："), 0,
     SS_LEFT | WS_CHILD | WS_VISIBLE, 19, 7, 24, 8},
    {"static", IDC_STATIC, "", QT_TRANSLATE_NOOP("DialogTemplate", "MD5："), 0,
     SS_LEFT | WS_CHILD | WS_VISIBLE, 19, 47, 24, 8},
    {"button", IDC_HELPBTN, "IDC_HELPBTN", QT_TRANSLATE_NOOP("DialogTemplate", "帮助"), 0,
     BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 53, 24, 50, 14},
};

constexpr DialogTemplate kTemplates[] = {
    {IDD_ABOUTBOX, 0, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 235, 55,
     QT_TRANSLATE_NOOP("DialogTemplate", "关于 Sumvera"), 9, "宋体", kAboutItems},
    {IDD_MAIN_DIALOG, WS_EX_APPWINDOW | WS_EX_ACCEPTFILES,
     WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT, 0, 0, 267,
     70, QT_TRANSLATE_NOOP("DialogTemplate", "QuenloSumverav1.0"), 9, "宋体", kMainItems},
};

static_assert(WS_POPUP + WS_VISIBLE + WS_CAPTION + WS_SYSMENU + WS_MINIMIZEBOX + DS_MODALFRAME + DS_SETFONT ==
              0x90CA00C0);
static_assert((ES_AUTOHSCROLL | ES_READONLY | WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP) == 0x50810880);

} // namespace

std::span<const DialogTemplate> DialogTemplates()
{
    return kTemplates;
}

const DialogTemplate *FindDialogTemplate(unsigned id)
{
    for (const DialogTemplate &t : kTemplates)
        if (t.id == id)
            return &t;
    return nullptr;
}

} // namespace res
