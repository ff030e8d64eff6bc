#include "res/StringTable.h"

#include "res/resource.h"

#include <algorithm>
#include <atomic>

// Marks a text for lupdate; the table keeps the source text.
#define QT_TRANSLATE_NOOP(scope, x) x

namespace res {
namespace {

// Set once before the first window; read from the worker too.
std::atomic<TextTranslation> g_translate{nullptr};

constexpr bool kOwnLanguage = true;

// Translated texts are marked for lupdate under the context kStringContext.
constexpr StringEntry kStrings[] = {
    {IDS_ABOUTBOX, QT_TRANSLATE_NOOP("StringTable", "关于 Sumvera(&A)...")},
    {IDS_MULTI_DROP, QT_TRANSLATE_NOOP("StringTable", "您不能拖拽多个文件！^_^")},
    {IDS_BROWSE_TITLE, QT_TRANSLATE_NOOP("StringTable", "浏览文件")},
    {IDS_GET_HASH_PARAM_ERROR, "Error getting hash param", kOwnLanguage},
    {IDS_HASH_DATA_ERROR, "Error hashing data", kOwnLanguage},
    {IDS_CREATE_HASH_ERROR, "Error creating hash", kOwnLanguage},
    {IDS_ACQUIRE_CONTEXT_ERROR, "Error acquiring context", kOwnLanguage},
    {IDS_HELP_TEXT,
     QT_TRANSLATE_NOOP("StringTable",
                       "选择或输入文件全路径（支持鼠标拖拽），然后点击“计算”按钮或按回车键。")},
    {IDS_HELP_TITLE, QT_TRANSLATE_NOOP("StringTable", "提示信息")},
    {IDS_BAD_PATH, QT_TRANSLATE_NOOP("StringTable", "您的文件输入不合法，请确认无误后再重新输入！")},
    {IDS_NOT_FOUND, QT_TRANSLATE_NOOP("StringTable", "没有找到您指定的文件，请确认输入无误！")},
    {IDS_ACCESS_DENIED, QT_TRANSLATE_NOOP("StringTable", "该文件无法访问！")},
    {IDS_IN_USE, QT_TRANSLATE_NOOP("StringTable", "文件正被其他程序使用，请稍后再重试！")},
    {IDS_CALCULATING, QT_TRANSLATE_NOOP("StringTable", "正在计算中,请稍候...")},
    {IDS_BUSY, QT_TRANSLATE_NOOP("StringTable", "正在计算上一个文件，请稍候...")},
    {IDS_PROGRESS_TITLE, QT_TRANSLATE_NOOP("StringTable", "%1% - %2")},
    {IDS_PROGRESS_DONE, QT_TRANSLATE_NOOP("StringTable", "已计算：%1 / %2（%3%）")},
    {IDS_PROGRESS_SPEED, QT_TRANSLATE_NOOP("StringTable", "速度：%1 MB/s")},
    {IDS_PROGRESS_SPEED_UNKNOWN, QT_TRANSLATE_NOOP("StringTable", "速度：正在估算...")},
    {IDS_PROGRESS_TIME_LEFT, QT_TRANSLATE_NOOP("StringTable", "剩余时间：约%1")},
    {IDS_PROGRESS_SECONDS, QT_TRANSLATE_NOOP("StringTable", "%1秒")},
    {IDS_PROGRESS_MINUTES, QT_TRANSLATE_NOOP("StringTable", "%1分%2秒")},
    {IDS_PROGRESS_HOURS, QT_TRANSLATE_NOOP("StringTable", "%1小时%2分")},
    // The verdict on a digest, in the result box's tooltip: %1 the checksum file's name or
    // the expected digest, %2 the expected digest.
    {IDS_VERDICT_CLIPBOARD_MATCH, QT_TRANSLATE_NOOP("StringTable", "与剪贴板中的 MD5 相符")},
    {IDS_VERDICT_CLIPBOARD_MISMATCH, QT_TRANSLATE_NOOP("StringTable", "与剪贴板中的 MD5 不符，应为 %1")},
    {IDS_VERDICT_FILE_MATCH, QT_TRANSLATE_NOOP("StringTable", "与 %1 中的记录相符")},
    {IDS_VERDICT_FILE_MISMATCH, QT_TRANSLATE_NOOP("StringTable", "与 %1 中的记录不符，应为 %2")},
    {IDS_VERDICT_CLIPBOARD_ALG_MATCH, QT_TRANSLATE_NOOP("StringTable", "与剪贴板中的 %1 相符")},
    {IDS_VERDICT_CLIPBOARD_ALG_MISMATCH, QT_TRANSLATE_NOOP("StringTable", "与剪贴板中的 %1 不符，应为 %2")},
    {IDS_VERDICT_FILE_ALG_MATCH, QT_TRANSLATE_NOOP("StringTable", "与 %1 中的 %2 记录相符")},
    {IDS_VERDICT_FILE_ALG_MISMATCH, QT_TRANSLATE_NOOP("StringTable", "与 %1 中的 %2 记录不符，应为 %3")},
    {AFX_IDP_FAILED_TO_LAUNCH_HELP, QT_TRANSLATE_NOOP("StringTable", "启动帮助失败。")},
    // Under a mismatch, the file's own digest: %1 the algorithm, %2 the digest.
    {IDS_VERDICT_OWN, QT_TRANSLATE_NOOP("StringTable", "本文件的 %1 为 %2")},
    // The result box's menu: %1 the algorithm.
    {IDS_COPY_DIGEST, QT_TRANSLATE_NOOP("StringTable", "复制 %1")},
    // The browse button's name for screen readers, beside its caption "...".
    {IDS_BROWSE_NAME, QT_TRANSLATE_NOOP("StringTable", "浏览文件")},
    {IDS_CMDLINE_USAGE,
     "用法：sumvera [选项] [文件]\n"
     "计算一个文件的 MD5 摘要，以 32 位小写十六进制数字显示在窗口中。\n"
     "\n"
     "  文件          要计算的文件：路径（可以是相对路径）或 file:// 地址。\n"
     "                给出一个文件时，窗口打开后立即开始计算；不给出时打开空白窗口。\n"
     "  -h, --help    显示本帮助并退出\n"
     "      --version 显示版本并退出\n"
     "  --            其后的参数都是文件名，即使以“-”开头\n"
     "\n"
     "窗口中也可以输入路径、点击“...”选择文件或把文件拖到窗口上；按 F1 查看帮助。\n"
     "\n"
     "算出摘要后，窗口自动与公布的摘要核对：剪贴板中复制的摘要（MD5、SHA-1、\n"
     "SHA-256 或 SHA-512），以及文件旁边的校验文件（MD5SUMS、SHA256SUMS、\n"
     "文件名.sha256 等）。相符时结果框变绿，不符时变红。\n"
     "\n"
     "语言设置要求英文时，窗口显示英文，否则显示简体中文。\n",
     kOwnLanguage},
    {IDS_CMDLINE_VERSION, "Sumvera 1.0\n", kOwnLanguage},
    {IDS_CMDLINE_UNKNOWN, "sumvera：无法识别的选项“%s”\n请用“sumvera --help”查看用法。\n", kOwnLanguage},
    // The terminal texts where the system's messages are not Chinese.
    {IDS_CMDLINE_USAGE_EN,
     "Usage: sumvera [OPTION] [FILE]\n"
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
     "file onto it; press F1 for help.\n"
     "\n"
     "Once the digest is shown, the window checks it against the published one: a\n"
     "digest copied to the clipboard (MD5, SHA-1, SHA-256 or SHA-512) and checksum\n"
     "files beside the file (MD5SUMS, SHA256SUMS, FILE.sha256 and the like). A match\n"
     "turns the result green, a mismatch red.\n"
     "\n"
     "The window speaks English where your language settings ask for it, and\n"
     "Simplified Chinese otherwise.\n",
     kOwnLanguage},
    {IDS_CMDLINE_UNKNOWN_EN,
     "sumvera: unrecognized option “%s”\nTry “sumvera --help” for more information.\n", kOwnLanguage},
    {IDS_NO_DISPLAY,
     "sumvera：无法连接到图形显示（X11 或 Wayland），窗口无法打开。\n"
     "请在图形桌面中运行；“sumvera --help”和“sumvera --version”无需图形显示。\n",
     kOwnLanguage},
    {IDS_NO_DISPLAY_EN,
     "sumvera: cannot reach a display (X11 or Wayland) to open the window on.\n"
     "Run it from a graphical desktop; “sumvera --help” and “sumvera --version”\n"
     "need no display.\n",
     kOwnLanguage},
};

} // namespace

std::span<const StringEntry> StringEntries()
{
    return kStrings;
}

void SetTextTranslation(TextTranslation translate)
{
    g_translate.store(translate);
}

std::string LoadString(unsigned id)
{
    auto it = std::find_if(std::begin(kStrings), std::end(kStrings),
                           [id](const StringEntry &entry) { return entry.id == id; });
    if (it == std::end(kStrings))
        return std::string();
    const TextTranslation translate = g_translate.load();
    if (translate && !it->bOwnLanguage) {
        std::string text = translate(kStringContext, it->text);
        if (!text.empty())
            return text;
    }
    return std::string(it->text);
}

} // namespace res
