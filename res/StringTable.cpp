#include "res/StringTable.h"

#include "res/resource.h"

#include <algorithm>
#include <array>
#include <utility>

namespace res {
namespace {

constexpr std::pair<unsigned, const char *> kStrings[] = {
    {IDS_ABOUTBOX, "关于 Sumvera(&A)..."},
    {IDS_MULTI_DROP, "您不能拖拽多个文件！^_^"},
    {IDS_BROWSE_TITLE, "浏览文件"},
    {IDS_GET_HASH_PARAM_ERROR, "Error getting hash param"},
    {IDS_HASH_DATA_ERROR, "Error hashing data"},
    {IDS_CREATE_HASH_ERROR, "Error creating hash"},
    {IDS_ACQUIRE_CONTEXT_ERROR, "Error acquiring context"},
    {IDS_HELP_TEXT, "选择或输入文件全路径（支持鼠标拖拽），然后点击“计算”按钮或按回车键。"},
    {IDS_HELP_TITLE, "提示信息"},
    {IDS_BAD_PATH, "您的文件输入不合法，请确认无误后再重新输入！"},
    {IDS_NOT_FOUND, "没有找到您指定的文件，请确认输入无误！"},
    {IDS_ACCESS_DENIED, "该文件无法访问！"},
    {IDS_IN_USE, "文件正被其他程序使用，请稍后再重试！"},
    {IDS_CALCULATING, "正在计算中,请稍候..."},
    {IDS_BUSY, "正在计算上一个文件，请稍候..."},
    {IDS_PROGRESS_TITLE, "%1% - %2"},
    {IDS_PROGRESS_DONE, "已计算：%1 / %2（%3%）"},
    {IDS_PROGRESS_SPEED, "速度：%1 MB/s"},
    {IDS_PROGRESS_SPEED_UNKNOWN, "速度：正在估算..."},
    {IDS_PROGRESS_TIME_LEFT, "剩余时间：约%1"},
    {IDS_PROGRESS_SECONDS, "%1秒"},
    {IDS_PROGRESS_MINUTES, "%1分%2秒"},
    {IDS_PROGRESS_HOURS, "%1小时%2分"},
    // The verdict on a digest, in the result box's tooltip: %1 the checksum file's name or
    // the expected digest, %2 the expected digest.
    {IDS_VERDICT_CLIPBOARD_MATCH, "与剪贴板中的 MD5 相符"},
    {IDS_VERDICT_CLIPBOARD_MISMATCH, "与剪贴板中的 MD5 不符，应为 %1"},
    {IDS_VERDICT_FILE_MATCH, "与 %1 中的记录相符"},
    {IDS_VERDICT_FILE_MISMATCH, "与 %1 中的记录不符，应为 %2"},
    {IDS_VERDICT_CLIPBOARD_ALG_MATCH, "与剪贴板中的 %1 相符"},
    {IDS_VERDICT_CLIPBOARD_ALG_MISMATCH, "与剪贴板中的 %1 不符，应为 %2"},
    {IDS_VERDICT_FILE_ALG_MATCH, "与 %1 中的 %2 记录相符"},
    {IDS_VERDICT_FILE_ALG_MISMATCH, "与 %1 中的 %2 记录不符，应为 %3"},
    {AFX_IDP_FAILED_TO_LAUNCH_HELP, "启动帮助失败。"},
    // Under a mismatch, the file's own digest: %1 the algorithm, %2 the digest.
    {IDS_VERDICT_OWN, "本文件的 %1 为 %2"},
    // The result box's menu: %1 the algorithm.
    {IDS_COPY_DIGEST, "复制 %1"},
    // The browse button's name for screen readers, beside its caption "...".
    {IDS_BROWSE_NAME, "浏览文件"},
    {IDS_CMDLINE_USAGE, "用法：sumvera [选项] [文件]\n"
                        "计算一个文件的 MD5 摘要，以 32 位小写十六进制数字显示在窗口中。\n"
                        "\n"
                        "  文件          要计算的文件：路径（可以是相对路径）或 file:// 地址。\n"
                        "                给出一个文件时，窗口打开后立即开始计算；不给出时打开空白窗口。\n"
                        "  -h, --help    显示本帮助并退出\n"
                        "      --version 显示版本并退出\n"
                        "  --            其后的参数都是文件名，即使以“-”开头\n"
                        "\n"
                        "窗口中也可以输入路径、点击“...”选择文件或把文件拖到窗口上；按 F1 查看帮助。\n"},
    {IDS_CMDLINE_VERSION, "Sumvera 1.0\n"},
    {IDS_CMDLINE_UNKNOWN, "sumvera：无法识别的选项“%s”\n请用“sumvera --help”查看用法。\n"},
    // The terminal texts where the system's messages are not Chinese.
    {IDS_CMDLINE_USAGE_EN, "Usage: sumvera [OPTION] [FILE]\n"
                           "Compute the MD5 digest of one file and show it in a window as 32 lowercase\n"
                           "hexadecimal digits.\n"
                           "\n"
                           "  FILE          the file to digest: a path (relative paths too) or a file:// URI.\n"
                           "                With a file the digest starts as soon as the window opens;\n"
                           "                without one the window opens empty.\n"
                           "  -h, --help    show this help and exit\n"
                           "      --version show the version and exit\n"
                           "  --            every argument after it is a file name, even one starting\n"
                           "                with \"-\"\n"
                           "\n"
                           "In the window you can also type a path, click \"...\" to choose a file or drop a\n"
                           "file onto it; press F1 for help. The window speaks Simplified Chinese.\n"},
    {IDS_CMDLINE_UNKNOWN_EN, "sumvera: unrecognized option “%s”\nTry “sumvera --help” for more information.\n"},
    {IDS_NO_DISPLAY, "sumvera：无法连接到图形显示（X11 或 Wayland），窗口无法打开。\n"
                     "请在图形桌面中运行；“sumvera --help”和“sumvera --version”无需图形显示。\n"},
    {IDS_NO_DISPLAY_EN, "sumvera: cannot reach a display (X11 or Wayland) to open the window on.\n"
                        "Run it from a graphical desktop; “sumvera --help” and “sumvera --version”\n"
                        "need no display.\n"},
};

} // namespace

std::string LoadString(unsigned id)
{
    auto it = std::find_if(std::begin(kStrings), std::end(kStrings),
                           [id](const auto &entry) { return entry.first == id; });
    return it == std::end(kStrings) ? std::string() : std::string(it->second);
}

} // namespace res
