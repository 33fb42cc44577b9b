#include "app/web/PageRunner.h"

// The page's program: the run starts and the animation-frame loop carries it on after main
// returns (the runtime stays alive).
int main() {
    return dockyard::RunPage();
}
