/*
 * Works in two passes, because whether a name goes to a comparer or a splitter depends on how many
 * names are not first parts. The first pass counts those and notes where the first two stand; the
 * second fills the openings in name order until the names or the room run out.
 */
#include "app/core/opening_plan.h"

#include "toolwindow/core/part_names.h"

namespace {

bool IsFirstPart(const char* name)
{
    // Recognised without the cut, the name is never written.
    return RecognisePartName(const_cast<char*>(name), false) != PartKindNone;
}

}  // namespace

size_t PlanOpenings(std::span<const char* const> names, std::span<Opening> openings)
{
    size_t others = 0;
    size_t firstOther = 0;
    size_t secondOther = 0;
    for (size_t index = 0; index < names.size(); ++index) {
        if (!IsFirstPart(names[index])) {
            firstOther = others == 0 ? index : firstOther;
            secondOther = others == 1 ? index : secondOther;
            ++others;
        }
    }
    size_t count = 0;
    for (size_t index = 0; index < names.size() && count < openings.size(); ++index) {
        if (IsFirstPart(names[index])) {
            openings[count++] = {OpeningTool::Joiner, index, index};
        } else if (others == 2) {
            // The second of the pair adds nothing: for a.bin, b.001, c.bin the plan is a comparer
            // with 0 and 2, then a joiner with 1.
            if (index == firstOther) {
                openings[count++] = {OpeningTool::Comparer, firstOther, secondOther};
            }
        } else {
            openings[count++] = {OpeningTool::Splitter, index, index};
        }
    }
    return count;
}
