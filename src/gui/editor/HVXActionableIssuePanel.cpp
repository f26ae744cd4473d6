// The issue card of HVXActionableIssueView and its queue counter.
#include "gui/editor/HVXActionableIssueView.h"

#include "gui/controls/HVXButtonLookTable.h"
#include "HVXAssets.h"
#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "gui/controls/HVXBS_ActionableIssuePanelButton.h"
#include "gui/foundation/HVXDrawingHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "online/HVXDownloadUpdateJob.h"
#include "online/HVXIssueDownloadNewVersion.h"
#include "online/HVXIssueInstallNewVersion.h"
#include "plugin/HVXPresetTreeKeys.h"

#include <cmath>

namespace
{
// Also the radius of the card's outline and shadow when no floating view is its parent.
constexpr float cornerSize = 8.0f;
constexpr int buttonGap = 2;
constexpr int buttonHeight = 39;
constexpr int buttonRowFromBottom = 40;
constexpr int maxMessageLines = 4;
constexpr int dotColumns = 19;
constexpr int dotRows = 4;
constexpr float dotSize = 2.0f;
constexpr float dotPitch = 4.0f;
// Compared with the card's own height, not the view's: of the two heights the view gives a card
// with notes, 376 takes the short arrangement and 440 the tall one.
constexpr int shortCardMaxHeight = 432;

const juce::String upToDateText { "You're up to date!" };
const juce::String downloadingText { "Downloading update..." };

// Asks the two update issue types for their version. An issue of any other type gives an empty
// text, and the constructor then makes no notes viewport.
juce::String versionOf (const HVXIssues::IssueBase& issue)
{
    if (const auto* download = dynamic_cast<const HVXIssues::DownloadNewVersion*> (&issue))
        return download->getVersion();

    if (const auto* install = dynamic_cast<const HVXIssues::InstallNewVersion*> (&issue))
        return install->getVersion();

    return {};
}
} // namespace

//==============================================================================
HVXActionableIssueView::Panel::IssueNavigator::IssueNavigator (HVXProcessorInterface* processor)
    : HVXComponent (processor)
{
    // Builds both arrows alike except for picture and direction. The manager is fetched at each
    // click rather than kept, so a click while there is none does nothing.
    const auto makeArrow = [this, processor] (const char* svg, int size, bool backwards) {
        auto arrow = std::make_unique<HVXButton> (processor);
        arrow->setClickingTogglesState (false);
        arrow->setStyle (HVXButtonLookTable::flatSvg);
        arrow->getStyle().icon.setSvgData (svg, (size_t) size);
        arrow->onClick = [this, backwards] {
            if (auto* issues = processorInterface->getActionableIssueManager())
                issues->stepCurrent (backwards);
        };
        addAndMakeVisible (*arrow);
        return arrow;
    };

    previousButton = makeArrow (HVXAssets::arrowPrevious_svg, HVXAssets::arrowPrevious_svgSize, true);
    nextButton = makeArrow (HVXAssets::arrowNext_svg, HVXAssets::arrowNext_svgSize, false);
}

HVXActionableIssueView::Panel::IssueNavigator::~IssueNavigator() = default;

juce::String HVXActionableIssueView::Panel::IssueNavigator::getCounterText()
{
    // Without a manager the count is 0, so the early return below also keeps the null pointer from
    // being used. Issue number 2 among 3 gives "2/3".
    auto* issues = processorInterface->getActionableIssueManager();
    const int count = issues != nullptr ? issues->getNumIssues() : 0;

    if (count < 2)
        return {};

    return juce::String (issues->getCurrentIssueNumber()) + "/" + juce::String (count);
}

void HVXActionableIssueView::Panel::IssueNavigator::paint (juce::Graphics& g)
{
    // The arrows change visibility only here, so they follow the queue when the counter is
    // repainted, as after the repaint that ends updatePanels.
    const auto counter = getCounterText();
    previousButton->setVisible (counter.isNotEmpty());
    nextButton->setVisible (counter.isNotEmpty());

    if (counter.isEmpty())
        return;

    g.setColour (HVXPalette::grey2);
    g.setFont (HVXFonts::text10());
    g.drawText (counter, juce::Rectangle<int> (6, 0, 27, getHeight()), juce::Justification::centred, true);
}

void HVXActionableIssueView::Panel::IssueNavigator::resized()
{
    previousButton->setBounds (0, 3, 7, 11);
    nextButton->setBounds (31, 3, 7, 11);
}

//==============================================================================
HVXActionableIssueView::Panel::Panel (HVXProcessorInterface* processor, std::shared_ptr<HVXIssues::IssueBase> issueToShow)
    : HVXComponent (processor),
      issue (std::move (issueToShow))
{
    closeButton = std::make_unique<HVXButton> (processor);
    closeButton->setClickingTogglesState (false);
    closeButton->setStyle (HVXButtonLookTable::flatSvgAlt);
    closeButton->getStyle().icon.setSvgData (HVXAssets::closeIcon_svg, HVXAssets::closeIcon_svgSize);
    closeButton->onClick = [this] { hideParentView(); };
    addAndMakeVisible (*closeButton);

    navigator = std::make_unique<IssueNavigator> (processor);
    addAndMakeVisible (*navigator);

    setWantsKeyboardFocus (true);

    if (issue != nullptr && issue->hasChangelog())
    {
        // An issue with a changelog but no version still gets the large layout, because
        // hasChangelogLayout asks the issue and not the viewport.
        if (const auto version = versionOf (*issue); version.isNotEmpty())
        {
            changelogViewport = std::make_unique<HVXChangelogViewport> (processor, version);
            addAndMakeVisible (*changelogViewport);
        }
    }

    if (issue != nullptr)
    {
        for (auto& description : issue->getButtonDescriptions())
            addActionButton (description.text,
                             [this, callback = std::move (description.onClick)] { runAction (callback); });
    }
    else
    {
        addActionButton ("Close", [this] { hideParentView(); });
    }

    // Must come after the parts above: it dereferences the cross and the counter and checks
    // whether there are action buttons.
    updateControlVisibility();
}

HVXActionableIssueView::Panel::~Panel()
{
    issue.reset();
}

void HVXActionableIssueView::Panel::addActionButton (const juce::String& text, std::function<void()> action)
{
    auto* button = actionButtons.add (std::make_unique<HVXButton> (processorInterface));
    button->setStyle (HVXButtonLookTable::actionableIssuePanelButton);
    button->setClickingTogglesState (false);
    addAndMakeVisible (*button);
    button->setButtonText (text);
    button->onClick = std::move (action);
}

// Runs one answer of the issue. A callback that returns true has settled the issue, which then
// leaves the queue; one that returns false, or an empty one, leaves it queued.
void HVXActionableIssueView::Panel::runAction (const std::function<bool()>& callback)
{
    // The view deletes no card while one of its actions runs: the action may remove the issue.
    isPerformingAction = true;
    juce::Component::SafePointer<Panel> self (this);
    auto keptIssue = issue;

    const bool done = callback != nullptr && callback();

    if (done)
        if (auto* issues = processorInterface->getActionableIssueManager())
            issues->removeIssue (keptIssue);

    if (self != nullptr)
        self->isPerformingAction = false;
}

// Hides the whole view, not just the card. The issue stays queued, so a later show message can
// bring its card back.
void HVXActionableIssueView::Panel::hideParentView()
{
    if (auto* parent = getParentComponent())
        parent->setVisible (false);
}

void HVXActionableIssueView::Panel::updateControlVisibility()
{
    // The status card keeps both controls visible, as the constructor left them.
    if (issue == nullptr)
        return;

    const bool dismissable = ! issue->isCritical();
    navigator->setVisible (dismissable);
    closeButton->setVisible (dismissable || actionButtons.isEmpty());
}

bool HVXActionableIssueView::Panel::hasChangelogLayout() const
{
    return issue != nullptr && issue->hasChangelog();
}

// Tries the fonts from large to small and measures the text as a single line. With 284 px
// available, a text 300 px wide at 12 pt and 250 px at 10 pt gets the 10 pt font.
juce::Font HVXActionableIssueView::Panel::getFittingFont (const juce::String& text, int maxWidth)
{
    for (const auto* font : { &HVXFonts::text12(), &HVXFonts::text10() })
        if (std::ceil (font->getStringWidthFloat (text)) <= (float) maxWidth)
            return *font;

    return HVXFonts::text8();
}

juce::String HVXActionableIssueView::Panel::getTitleText() const
{
    if (issue != nullptr)
        return issue->getTitle();

    return PresetProductInfo::productName + " v" + PresetProductInfo::programVersion;
}

juce::String HVXActionableIssueView::Panel::getMessageText() const
{
    if (issue != nullptr)
        return issue->getMessage();

    // Asked anew at each call, so the wording follows the download job only when the card is
    // painted again.
    return HVXDownloadUpdateJob::isDownloadUpdateJobRunning (processorInterface) ? downloadingText : upToDateText;
}

juce::String HVXActionableIssueView::Panel::getQuestionText() const
{
    // The large layout draws no question, so the text is empty there as well as on the status
    // card.
    return issue != nullptr && ! hasChangelogLayout() ? issue->getQuestion() : juce::String();
}

void HVXActionableIssueView::Panel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    float radius = cornerSize;

    // The view's radius can be read only once the card is its child; under another parent, or
    // none, the 8 px default stays.
    if (auto* view = dynamic_cast<HVXFloatingPanelBase*> (getParentComponent()))
        radius = view->getCornerRadius();

    panelPath.clear();
    // The half-pixel inset centres a one-pixel line along the path on whole pixels. The clamps
    // keep a card of size 0 from giving a width or height of -1.
    panelPath.addRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (w - 1, 0), (float) juce::jmax (h - 1, 0), radius);

    auto& shadow = getShadow();
    shadow.enabled = true;
    shadow.hideWhenOwnerDisabled = false;
    constexpr int shadowStyle = 21; // the panel's soft drop shadow
    shadow.style = shadowStyle;
    shadow.setShadowPath (panelPath);

    // The check also prevents a division by zero. Two buttons on a card 332 wide get (332 - 4) / 2
    // = 164 px each, at x = 1 and x = 167. The division drops the remainder: three buttons get 108
    // px and end at 329, which leaves the spare pixels on the right.
    if (const int n = actionButtons.size(); n > 0)
    {
        const int buttonWidth = juce::jmax (0, (w - buttonGap * n) / n);

        for (int i = 0; i < n; ++i)
        {
            auto* button = actionButtons[i];
            button->setBounds (1 + i * (buttonWidth + buttonGap), h - buttonRowFromBottom, buttonWidth, buttonHeight);

            // Other button looks have no corner flags to set. The outer buttons follow the card's
            // lower corners; a single button is both first and last and rounds both.
            if (auto* look = dynamic_cast<HVXBS_ActionableIssuePanelButton*> (&button->getStyle()))
            {
                look->roundBottomLeft = i == 0;
                look->roundBottomRight = i == n - 1;
            }
        }
    }

    closeButton->setBounds (w - 30, 10, 20, 20);
    navigator->setBounds (8, 4, 39, 16);

    // Both areas end above the button row: on the 376 card the notes reach y = 329 and the buttons
    // start at 336, on the 440 card the values are 384 and 400.
    if (changelogViewport != nullptr)
        changelogViewport->setBounds (h <= shortCardMaxHeight ? juce::Rectangle<int> (8, 164, w - 16, 165)
                                                              : juce::Rectangle<int> (8, 170, w - 16, 214));
}

void HVXActionableIssueView::Panel::paint (juce::Graphics& g)
{
    hvx::drawGradientPanel (g, getLocalBounds(), cornerSize);
    g.setColour (HVXPalette::grey5);

    if (issue != nullptr)
    {
        const auto icon = issue->getIcon();
        issueIcon.setSvgData (icon.svgData, (size_t) icon.svgSize);
    }
    else
    {
        issueIcon.setSvgData (HVXAssets::issueIllustrationForcedDownload_svg,
                              HVXAssets::issueIllustrationForcedDownload_svgSize);
    }

    // Repeated at each paint, so that a change in whether the issue is critical shows at the next
    // repaint.
    updateControlVisibility();

    if (hasChangelogLayout())
        paintChangelogLayout (g);
    else
        paintStandardLayout (g);
}

void HVXActionableIssueView::Panel::paintChangelogLayout (juce::Graphics& g)
{
    const auto w = getWidth();
    issueIcon.drawCentred (g, juce::Rectangle<float> ((float) w, 90.0f).withCentre ({ (float) w / 2.0f, 45.0f }));

    g.setColour (HVXPalette::grey2);
    g.setFont (HVXFonts::text14());
    g.drawText (getTitleText(), juce::Rectangle<int> (12, 79, w - 24, 22), juce::Justification::centred, true);
    g.drawText (getMessageText(), juce::Rectangle<int> (24, 113, w - 48, 22), juce::Justification::centred, true);

    g.setColour (HVXPalette::grey5);
    g.drawLine (0.0f, 154.0f, (float) w, 154.0f);
}

void HVXActionableIssueView::Panel::paintStandardLayout (juce::Graphics& g)
{
    const auto w = getWidth();
    // The picture's box reaches down to y = 178 while the title starts at 146, so the picture is
    // drawn first and the text lies over it.
    issueIcon.drawCentred (g, juce::Rectangle<float> ((float) w, 178.0f).withCentre ({ (float) w / 2.0f, 89.0f }));

    const auto message = getMessageText();
    const auto question = getQuestionText();

    g.setColour (HVXPalette::grey2);
    g.setFont (HVXFonts::text14());
    g.drawText (getTitleText(), juce::Rectangle<int> (12, 146, w - 24, 22), juce::Justification::centred, true);

    // The font is chosen as if the message had to fit on one line. A message too long for that
    // even at 10 pt takes 8 pt and may then wrap, up to four lines.
    g.setFont (getFittingFont (message, w - 48));
    g.drawFittedText (message, juce::Rectangle<int> (24, 172, w - 48, 48), juce::Justification::centred, maxMessageLines);

    g.setFont (getFittingFont (question, w - 24));
    g.drawText (question, juce::Rectangle<int> (12, 256, w - 24, 24), juce::Justification::centred, true);

    g.setColour (HVXPalette::grey10);

    // On a card 332 wide the dots start at x = 166 - 38 = 128 and the last column at 128 + 18 * 4
    // = 200. The rows cover y = 228 to 242, between the message box, which ends at 220, and the
    // question at 256.
    for (int i = 0; i < dotColumns; ++i)
        for (int j = 0; j < dotRows; ++j)
            g.fillEllipse ((float) w / 2.0f - 38.0f + dotPitch * (float) i, 228.0f + dotPitch * (float) j, dotSize, dotSize);
}
