#pragma once
// The item and skill choosers' fixture: taps on their objects and on their
// dropdowns' options, each settled.

#include <memory>
#include <string>
#include <utility>

#include "TestSupport.h"
#include "armory/ArmoryDropdown.h"
#include "ui/Button.h"

class ChooserTest : public StandinTest {
  protected:
    /// Runs a chooser's `show` (no parent, priority 50) to its end and
    /// returns its record.
    template <class Record, class Options>
    std::shared_ptr<Record> openChooser(eng::Task<std::shared_ptr<Record>> (*show)(eng::GameObject,
                                                                                   double, bool,
                                                                                   Options),
                                        Options o, bool fadeBG) {
        auto out = std::make_shared<std::shared_ptr<Record>>();
        auto run = [](auto show, Options o, bool fade,
                      std::shared_ptr<std::shared_ptr<Record>> out) -> eng::Task<> {
            *out = co_await show({}, 50, fade, std::move(o));
        };
        eng::RunIndyCoroutine(run, show, std::move(o), fadeBG, out);
        settle();
        return *out;
    }
    /// Taps the centre of the object's first touch area.
    void tapObject(eng::GameObject o) {
        auto areas = o.touches();
        ASSERT_FALSE(areas.empty());
        tapAt(areas.front().centreX(), areas.front().centreY());
        settle();
    }
    /// Opens the dropdown and taps the option with the id.
    void chooseOption(std::shared_ptr<ArmoryDropdown> d, const std::string& id) {
        ASSERT_TRUE(d);
        tapObject(d->gameobject);
        ASSERT_TRUE(d->expanded);
        for (auto& o : d->options) {
            if (o.data.id == id) return tapObject(o.zone->gameobject);
        }
        FAIL() << "no option " << id;
    }
};
