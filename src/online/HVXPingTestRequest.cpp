/*
 * Fills in a web request whose result matters only to the connection state, so no reply is read
 * and nothing is retried.
 */
#include "online/HVXPingTestRequest.h"

#include "online/HVXServiceAddress.h"

HVXPingTestRequest::HVXPingTestRequest (HVXProcessorInterface* processor)
    : HVXRequestBase ("Ping Test", processor)
{
    kind = HVXRequestKind::Web;
    url = HVXServiceAddress::getBaseAddress (processor) + endpointPath;
    // The empty callbacks leave the outcome to the report that perform makes to the request
    // manager.
    onSuccess = [] (const HVXRequestResponse&) {};
    onFailure = [] (const HVXRequestResponse&) {};
    suppressesConnectionIssue = true;
}
