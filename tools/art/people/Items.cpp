// Item portraits (placeholder until the product pictures are drawn).
#include "People.h"

namespace people {

bool drawItems(Output&) {
    return true;
}

}  // namespace people
