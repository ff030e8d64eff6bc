#include "app/DigestApp.h"

// The one application object.
CDigestApp theApp;

int main(int argc, char **argv)
{
    return AfxWinMain(argc, argv);
}
