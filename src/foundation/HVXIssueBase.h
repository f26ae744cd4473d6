#pragma once

#include "foundation/HVXProcessorAccess.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace HVXIssues
{
// A problem or offer that the user is asked to act on: an available update, a lost connection, a
// folder without write access, a preset that failed to load. A raiser creates one with
// std::make_shared, hands it to the processor's issue queue and keeps no reference; the issue view
// shows the queue's current issue with its icon, title, message, question and buttons.
//
// Apart from keyHash an issue does not change after construction, so its getters may run on any
// thread. Button callbacks run on the message thread.
class IssueBase : public HVXProcessorAccess
{
public:
    // One button of the issue's panel. onClick answers true when the user is done with the issue;
    // the issue view then removes it from the queue.
    struct ButtonDescription
    {
        juce::String text;
        std::function<bool()> onClick;
    };

    // An SVG document of 330 by 70 units with one white glyph on a transparent background. The
    // text is an embedded asset and is not owned.
    struct Icon
    {
        const char* svgData = nullptr;
        std::uint64_t svgSize = 0;
    };

    explicit IssueBase (HVXProcessorInterface* processor);
    virtual ~IssueBase();

    // The buttons from left to right.
    virtual std::vector<ButtonDescription> getButtonDescriptions() = 0;
    virtual juce::String getTitle() const = 0;
    virtual juce::String getMessage() const;
    // Shown above the buttons.
    virtual juce::String getQuestion() const;
    // What makes two issues the same for the queue: the UTF-8 bytes of the title immediately
    // followed by those of the message.
    virtual std::string getKey() const;
    virtual Icon getIcon() const;
    // A critical issue claims the popup: it becomes current when it is added with a popup, and
    // after a removal the last critical issue does.
    virtual bool isCritical() const;
    // Whether the editor shows the popup at once when it opens, because of this issue.
    virtual bool isStillValid() const;
    // Whether the issue view shows the release notes of the version the issue offers.
    virtual bool hasChangelog() const;

    // The warning triangle: the default icon, and the icon of every yes/no question.
    static Icon warningIcon() noexcept;
    // The notification bell: the default icon of a notification.
    static Icon bellIcon() noexcept;

    // The 64-bit FNV-1a hash of getKey, written by the issue queue under its lock when it accepts
    // the issue; 0 until then. The queue tells issues apart by it.
    std::uint64_t keyHash = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (IssueBase)
};
} // namespace HVXIssues
