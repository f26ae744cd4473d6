/*
 * Sets up the whole query in its constructor, base address and running version included, so a
 * caller only has to call perform.
 */
#include "online/HVXCheckForUpdateRequest.h"

#include "online/HVXServiceAddress.h"
#include "online/HVXVersionRecords.h"

HVXCheckForUpdateRequest::HVXCheckForUpdateRequest (HVXProcessorInterface* processor)
    : HVXRequestBase ("Update Request", processor)
{
    kind = HVXRequestKind::Web;
    url = HVXServiceAddress::getBaseAddress (processor) + "/api/v2/products/" + productSlug + "/versions/latest";
    queryParameters.set ("product_version", hvx::getProgramVersion());
    suppressesConnectionIssue = true;
    // Both outcomes reach the caller through perform's return value.
    onSuccess = [] (const HVXRequestResponse&) {};
    onFailure = [] (const HVXRequestResponse&) {};
}
