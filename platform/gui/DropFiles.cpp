#include "platform/gui/DropFiles.h"

#include <atomic>

namespace {
std::atomic<int> g_outstanding{0};
}

HDROP MakeDrop(std::vector<std::string> paths)
{
    ++g_outstanding;
    return new CDropFiles{std::move(paths)};
}

unsigned DragQueryFile(HDROP drop, unsigned index, std::string *path)
{
    if (!drop)
        return 0;
    if (index == 0xFFFFFFFFu)
        return static_cast<unsigned>(drop->paths.size());
    const std::string found = index < drop->paths.size() ? drop->paths[index] : std::string();
    if (path)
        *path = found;
    return static_cast<unsigned>(found.size());
}

void DragFinish(HDROP drop)
{
    if (!drop)
        return;
    --g_outstanding;
    delete drop;
}

int OutstandingDrops()
{
    return g_outstanding;
}
