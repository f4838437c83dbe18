// User-interface pictures (placeholder until they are drawn).
#include "People.h"

namespace people {

bool drawUi(Output&) {
    return true;
}

bool drawScenes(Output&) {
    return true;
}

}  // namespace people
