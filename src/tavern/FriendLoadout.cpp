#include "tavern/FriendLoadout.h"

namespace FriendLoadout {

void build(eng::GameObject, const std::string&, double, double, const std::string&, double) {}

}  // namespace FriendLoadout
