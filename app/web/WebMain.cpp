#include <exception>

#include "app/web/PageRunner.h"

// The page's program: the run starts and the animation-frame loop carries it on after main
// returns (the runtime stays alive). An exception out of the start shows as a failed start
// with its reason, rather than as the runtime's bare error.
int main() {
    try {
        return dockyard::RunPage();
    } catch (const std::exception& e) {
        dockyard::ShowStartFailure(e.what());
    } catch (...) {
        dockyard::ShowStartFailure("an unknown exception");
    }
    return 1;
}
