#include "params/HVXSafeListenerList.h"

#include "foundation/HVXLogFile.h"

void reportListenerListCallAfterDeletion()
{
    // Written without an instance and whatever the log threshold: it reports a lifetime fault.
    HVXLogFile::appendToLogFile (HVXLogFile::formatLogLine ("HVXSafeListenerList reports an attempted list call "
                                                            "after deletion.",
                                                            (int) LogLevel::error));
}
