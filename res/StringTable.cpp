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
    {AFX_IDP_FAILED_TO_LAUNCH_HELP, "启动帮助失败。"},
};

} // namespace

std::string LoadString(unsigned id)
{
    auto it = std::find_if(std::begin(kStrings), std::end(kStrings),
                           [id](const auto &entry) { return entry.first == id; });
    return it == std::end(kStrings) ? std::string() : std::string(it->second);
}

} // namespace res
