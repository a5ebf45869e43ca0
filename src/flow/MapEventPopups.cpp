// Placeholder until the map's event popups land.

#include "flow/MapEventPopups.h"

#include "flow/ScreenStub.h"

namespace MapEventPopups {

eng::Task<> handle(std::string, std::string) {
    co_await stubFrame();
}

}  // namespace MapEventPopups
