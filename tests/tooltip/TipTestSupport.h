#pragma once

#include <QDeadlineTimer>
#include <QTest>

#include <functional>
#include <string>

// What the Help tip says, and a wait that polls the event loop.
inline const std::string kHelpText = "选择或输入文件全路径（支持鼠标拖拽），然后点击“计算”按钮或按回车键。";
inline const std::string kHelpTitle = "提示信息";

// Polls until the condition holds or the deadline passes.
inline bool waitFor(const std::function<bool()> &condition, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}
