<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CDigestDlg</name>
    <message>
        <source>所有文件 (*.*)|*.*||</source>
        <translation>All Files (*.*)|*.*||</translation>
    </message>
</context>
<context>
    <name>DialogTemplate</name>
    <message>
        <source>Sumvera 1.0 版</source>
        <translation>Sumvera version 1.0</translation>
    </message>
    <message>
        <source>版权所有 (C) 2026 Quenlo</source>
        <translation>Copyright (C) 2026 Quenlo</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>计算</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>文件：</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>MD5：</source>
        <translation>MD5:</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>关于 Sumvera</source>
        <translation>About Sumvera</translation>
    </message>
    <message>
        <source>QuenloSumverav1.0</source>
        <translation>QuenloSumverav1.0</translation>
    </message>
</context>
<context>
    <name>HelpViewer</name>
    <message>
        <source>index.html</source>
        <translation>index.en.html</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ResourceBitmap</name>
    <message>
        <source>banner.bmp</source>
        <translation>banner-en.bmp</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>关于 Sumvera(&amp;A)...</source>
        <translation>&amp;About Sumvera...</translation>
    </message>
    <message>
        <source>您不能拖拽多个文件！^_^</source>
        <translation>Drop only one file at a time! ^_^</translation>
    </message>
    <message>
        <source>浏览文件</source>
        <translation>Choose a File</translation>
    </message>
    <message>
        <source>选择或输入文件全路径（支持鼠标拖拽），然后点击“计算”按钮或按回车键。</source>
        <translation>Choose or type the file&apos;s full path (or drop the file here), then click “Calculate” or press Enter.</translation>
    </message>
    <message>
        <source>提示信息</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>您的文件输入不合法，请确认无误后再重新输入！</source>
        <translation>Invalid path. Please check it and retry!</translation>
    </message>
    <message>
        <source>没有找到您指定的文件，请确认输入无误！</source>
        <translation>File not found. Please check the path!</translation>
    </message>
    <message>
        <source>该文件无法访问！</source>
        <translation>The file cannot be accessed!</translation>
    </message>
    <message>
        <source>文件正被其他程序使用，请稍后再重试！</source>
        <translation>In use by another program. Retry later!</translation>
    </message>
    <message>
        <source>正在计算中,请稍候...</source>
        <translation>Calculating, please wait...</translation>
    </message>
    <message>
        <source>正在计算上一个文件，请稍候...</source>
        <translation>Busy with the last file, please wait...</translation>
    </message>
    <message>
        <source>%1% - %2</source>
        <translation>%1% - %2</translation>
    </message>
    <message>
        <source>已计算：%1 / %2（%3%）</source>
        <translation>Done: %1 / %2 (%3%)</translation>
    </message>
    <message>
        <source>速度：%1 MB/s</source>
        <translation>Speed: %1 MB/s</translation>
    </message>
    <message>
        <source>速度：正在估算...</source>
        <translation>Speed: estimating...</translation>
    </message>
    <message>
        <source>剩余时间：约%1</source>
        <translation>Time left: about %1</translation>
    </message>
    <message>
        <source>%1秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1分%2秒</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1小时%2分</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>与剪贴板中的 MD5 相符</source>
        <translation>Matches the MD5 on the clipboard</translation>
    </message>
    <message>
        <source>与剪贴板中的 MD5 不符，应为 %1</source>
        <translation>Does not match the MD5 on the clipboard, which is %1</translation>
    </message>
    <message>
        <source>与 %1 中的记录相符</source>
        <translation>Matches the entry in %1</translation>
    </message>
    <message>
        <source>与 %1 中的记录不符，应为 %2</source>
        <translation>Does not match the entry in %1, which is %2</translation>
    </message>
    <message>
        <source>与剪贴板中的 %1 相符</source>
        <translation>Matches the %1 on the clipboard</translation>
    </message>
    <message>
        <source>与剪贴板中的 %1 不符，应为 %2</source>
        <translation>Does not match the %1 on the clipboard, which is %2</translation>
    </message>
    <message>
        <source>与 %1 中的 %2 记录相符</source>
        <translation>Matches the %2 entry in %1</translation>
    </message>
    <message>
        <source>与 %1 中的 %2 记录不符，应为 %3</source>
        <translation>Does not match the %2 entry in %1, which is %3</translation>
    </message>
    <message>
        <source>启动帮助失败。</source>
        <translation>Failed to launch help.</translation>
    </message>
    <message>
        <source>本文件的 %1 为 %2</source>
        <translation>This file's %1 is %2</translation>
    </message>
    <message>
        <source>复制 %1</source>
        <translation>Copy %1</translation>
    </message>
</context>
<context>
    <name>SystemMenu</name>
    <message>
        <source>还原(&amp;R)</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>移动(&amp;M)</source>
        <translation>&amp;Move</translation>
    </message>
    <message>
        <source>大小(&amp;S)</source>
        <translation>&amp;Size</translation>
    </message>
    <message>
        <source>最小化(&amp;N)</source>
        <translation>Mi&amp;nimize</translation>
    </message>
    <message>
        <source>最大化(&amp;X)</source>
        <translation>Ma&amp;ximize</translation>
    </message>
    <message>
        <source>关闭(&amp;C)	Alt+F4</source>
        <translation>&amp;Close	Alt+F4</translation>
    </message>
</context>
</TS>
