// The page's C++ without a canvas (its tests under Node.js): nothing is drawn anywhere.
#include "web/page/page.h"

bool cornerOnCanvas(float*, const SceneState*, int) { return false; }
