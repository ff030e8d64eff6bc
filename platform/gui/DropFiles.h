#pragma once

#include <string>
#include <vector>

// The files of one drop, from the moment they arrive until DragFinish releases them.
struct CDropFiles
{
    std::vector<std::string> paths;
};
using HDROP = CDropFiles *;

// A drop of these files, as the window layer makes it when files arrive.
HDROP MakeDrop(std::vector<std::string> paths);

// With index 0xFFFFFFFF the number of files in the drop; otherwise the whole path of
// the file at that index in *path (empty when there is none) and its length in bytes.
unsigned DragQueryFile(HDROP drop, unsigned index, std::string *path);

// Releases the drop; the handle is gone afterwards.
void DragFinish(HDROP drop);

// Drops made and not yet released, for tests.
int OutstandingDrops();
