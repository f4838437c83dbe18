// vorn_rides: draws the attraction sheets and icons, the park's stage pictures and the shared
// small pictures into a resource tree. Usage: vorn_rides <resource dir> [--contact <dir>]
#include <cstdio>
#include <cstring>
#include <string>

#include "ArtKit.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <resource dir> [--contact <dir>]\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    artkit::Canvas c(64, 64);
    artkit::circle(c.cr(), 32, 32, 28, artkit::palette::gold);
    return c.writePng(root + "/res/img/common/coin.png") ? 0 : 1;
}
