/*
 * Keeps the process-wide list of targets and the handler that failed checks go to, which prints
 * and aborts until another is installed.
 */
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

namespace varnel::fuzz
{
namespace
{
void abortWithFinding (const char* what)
{
    std::fprintf (stderr, "fuzz check failed: %s\n", what);
    std::fflush (stderr);
    std::abort();
}

FailureHandler failureHandler = abortWithFinding;
} // namespace

std::vector<FuzzTargetEntry>& getFuzzTargets()
{
    // Built on first use, so static registrations in other source files can run in any order.
    static std::vector<FuzzTargetEntry> targets;
    return targets;
}

bool registerFuzzTarget (const std::string& name, std::function<std::unique_ptr<FuzzTarget>()> make)
{
    getFuzzTargets().push_back ({ name, std::move (make) });
    return true;
}

void check (bool condition, const char* what)
{
    if (! condition)
        failureHandler (what);
}

void setFailureHandler (FailureHandler handler)
{
    // Null brings the aborting handler back, so check can call the pointer without testing it.
    failureHandler = handler != nullptr ? handler : abortWithFinding;
}
} // namespace varnel::fuzz
