#include "gui/foundation/HVXComponent.h"

#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "gui/foundation/HVXEditorBaseInterface.h"

#include <array>

namespace
{
// A refresh that comes this much early still counts as the next frame: on a 60 Hz display a
// callback at every refresh gives 60 frames per second, not 30.
constexpr double pacingToleranceMs = 2.0;

// Used only where no processor is given (tests of widgets that need none): the default rate.
constexpr double fallbackFrameIntervalMs = 1000.0 / 60.0;

// The window system's answers on whether a window is minimised, each kept for a while: the
// components of a window ask one after another in every frame, and each question is a round trip
// to the window server. A window minimised or restored meanwhile is seen that much later, which
// only the widgets' idle work notices (an update more or less), not the picture: the window
// system repaints a restored window whole.
struct MinimisedAnswer
{
    juce::uint32 peerId = 0;
    double askedAtMs = 0.0;
    bool minimised = false;
};

constexpr double minimisedAnswerLifetimeMs = 500.0;
constexpr size_t numKeptAnswers = 4; // the windows of a few editors open at once
std::array<MinimisedAnswer, numKeptAnswers> keptAnswers;

// The answer kept for a window, or the place of the oldest answer for one not asked about yet.
MinimisedAnswer& keptAnswerFor (juce::uint32 peerId)
{
    auto* oldest = &keptAnswers.front();

    for (auto& answer : keptAnswers)
    {
        if (answer.peerId == peerId)
            return answer;

        if (answer.askedAtMs < oldest->askedAtMs)
            oldest = &answer;
    }

    return *oldest;
}

bool isMinimisedNow (juce::ComponentPeer& peer)
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    const auto id = peer.getUniqueID();
    auto& answer = keptAnswerFor (id);

    if (answer.peerId != id || now < answer.askedAtMs || now - answer.askedAtMs > minimisedAnswerLifetimeMs)
        answer = { id, now, peer.isMinimised() };

    return answer.minimised;
}

double frameIntervalMs (HVXProcessorInterface* processor)
{
    if (processor != nullptr)
        if (auto* globalInfo = processor->getGlobalInfo())
            return globalInfo->getFrameIntervalMs();

    return fallbackFrameIntervalMs;
}
} // namespace

HVXComponent::HVXComponent (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor),
      HVXMessageListener (processor)
{
    shadow = std::make_unique<HVXComponentShadow> (processor);
    shadow->setOwner (this);
}

HVXComponent::~HVXComponent()
{
    // No frame callback may reach a half-destroyed widget, and the shadow leaves the parent before
    // the listener base and the component go.
    vBlankAttachment.reset();
    shadow.reset();
}

void HVXComponent::setCallVBlankCallback (bool shouldCall)
{
    if (shouldCall == callVBlankCallback)
        return;

    vBlankAttachment.reset();

    if (shouldCall)
        vBlankAttachment = std::make_unique<juce::VBlankAttachment> (this, [this] { frameTick (juce::Time::getMillisecondCounterHiRes()); });

    callVBlankCallback = shouldCall;
}

void HVXComponent::frameTick (double nowMs)
{
    if (nowMs - lastVBlankCallbackMs > frameIntervalMs (processorInterface) - pacingToleranceMs)
    {
        vBlankCallback();
        lastVBlankCallbackMs = nowMs;
    }
}

bool HVXComponent::isShownOnScreen() const
{
    const juce::Component* level = this;

    for (;; level = level->getParentComponent())
    {
        if (! level->isVisible())
            return false;

        if (level->getParentComponent() == nullptr)
            break;
    }

    auto* peer = level->getPeer();
    return peer != nullptr && ! isMinimisedNow (*peer);
}

double HVXComponent::getFrameIntervalMs() const
{
    return frameIntervalMs (processorInterface);
}

void HVXComponent::enablementChanged()
{
    setAlpha (isEnabled() ? 1.0f : disabledAlpha);
}

juce::Rectangle<float> getEditorRelativeArea (const juce::Component& component)
{
    const juce::Component* editor = component.getParentComponent();

    while (editor != nullptr && dynamic_cast<const HVXEditorBaseInterface*> (editor) == nullptr)
        editor = editor->getParentComponent();

    if (editor == nullptr)
        return {};

    const auto scale = (float) dynamic_cast<const HVXEditorBaseInterface*> (editor)->getEditorScaleFactor();
    auto area = component.getLocalArea (editor, juce::Rectangle<int> (0, 0, component.getWidth(), component.getHeight()).toFloat());
    area.setWidth (area.getWidth() * scale);
    area.setHeight (area.getHeight() * scale);
    return area.withPosition (-area.getX(), -area.getY());
}
