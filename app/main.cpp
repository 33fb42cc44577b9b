#include <string>
#include <vector>

#include "app/headless/Runner.h"

int main(int argc, char** argv) {
    return dockyard::RunDockyard(std::vector<std::string>(argv + 1, argv + argc));
}
