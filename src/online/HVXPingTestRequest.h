#pragma once

#include "online/HVXRequestBase.h"

// The health ping: GET base address + "/api/v1/health". The manager hub queues one at start-up,
// which gives the connection state its first value. Only the outcome counts; the reply is not
// read, and a lost connection seen by the ping queues no issue.
class HVXPingTestRequest : public HVXRequestBase
{
public:
    explicit HVXPingTestRequest (HVXProcessorInterface* processor);

    static constexpr const char* endpointPath = "/api/v1/health";
};
