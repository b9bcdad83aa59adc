/*
 * A single function-local RunState, built on first use, serves the whole program.
 */
#include "runtime/RunState.h"

namespace velomark {

RunState& runState()
{
    static RunState state;
    return state;
}

} // namespace velomark
