#include "params/HVXSafeListenerList.h"

void reportListenerListCallAfterDeletion()
{
    juce::Logger::writeToLog ("HVXSafeListenerList reports an attempted list call after deletion.");
}
