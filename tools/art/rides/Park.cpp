#include "Rides.h"
namespace rides {
std::vector<Picture> parkPictures() {
    return {};
}
std::vector<Picture> commonPictures() {
    return {};
}
}  // namespace rides
