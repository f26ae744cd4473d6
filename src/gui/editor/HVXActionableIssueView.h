#pragma once

#include "foundation/HVXIssueBase.h"
#include "gui/controls/HVXButton.h"
#include "gui/editor/HVXChangelogViewport.h"
#include "gui/editor/HVXFloatingPanelBase.h"
#include "gui/foundation/HVXSvgIcon.h"

#include <memory>

// The popup through which the user sees and answers the issue queue: it dims the editor and shows,
// centred, one card for the queue's current issue. It keeps one card per queued issue (matched by
// the issue object), follows the queue through the bus, and shows a status card ("You're up to
// date!" or "Downloading update...") when it is opened while nothing is queued. Message thread only.
class HVXActionableIssueView : public HVXFloatingPanelBase
{
public:
    // The card of one issue: icon, title, message, question, the issue's answer buttons along the
    // bottom, a cross that closes the view and a counter that steps through the queue. Update
    // offers get a larger card with the new version's release notes. A card without an issue is
    // the view's status card.
    class Panel : public HVXComponent
    {
    public:
        // Steps the queue's current issue; shows "p/n" between its arrows while two or more issues
        // are queued.
        class IssueNavigator : public HVXComponent
        {
        public:
            explicit IssueNavigator (HVXProcessorInterface* processor);
            ~IssueNavigator() override;

            void paint (juce::Graphics& g) override;
            void resized() override;

            // The counter text, empty below two issues.
            juce::String getCounterText();

            std::unique_ptr<HVXButton> previousButton;
            std::unique_ptr<HVXButton> nextButton;

        private:
            JUCE_DECLARE_NON_COPYABLE (IssueNavigator)
        };

        Panel (HVXProcessorInterface* processor, std::shared_ptr<HVXIssues::IssueBase> issue);
        ~Panel() override;

        void paint (juce::Graphics& g) override;
        void resized() override;

        // The largest of the 12, 10 and 8 pt fonts in which the text fits the width (8 pt when none
        // does).
        static juce::Font getFittingFont (const juce::String& text, int maxWidth);

        // Whether the card uses the large layout with release notes.
        bool hasChangelogLayout() const;

        // The texts the card shows now.
        juce::String getTitleText() const;
        juce::String getMessageText() const;
        juce::String getQuestionText() const;

        juce::Path panelPath;
        HVXSvgIcon issueIcon;
        juce::OwnedArray<HVXButton> actionButtons;
        std::unique_ptr<HVXButton> closeButton;
        std::unique_ptr<IssueNavigator> navigator;
        std::unique_ptr<HVXChangelogViewport> changelogViewport;
        std::shared_ptr<HVXIssues::IssueBase> issue;
        bool isPerformingAction = false;

    private:
        void addActionButton (const juce::String& text, std::function<void()> action);
        void runAction (const std::function<bool()>& callback);
        void hideParentView();
        // The cross and the counter show unless the issue is critical; an issue that offers no
        // button keeps its cross, so that no card is left that cannot be closed.
        void updateControlVisibility();
        void paintStandardLayout (juce::Graphics& g);
        void paintChangelogLayout (juce::Graphics& g);

        JUCE_DECLARE_NON_COPYABLE (Panel)
    };

    static constexpr int standardWidth = 332;
    static constexpr int standardHeight = 340;
    static constexpr int changelogWidth = 420;
    static constexpr int changelogHeight = 376;
    static constexpr int tallChangelogHeight = 440;
    static constexpr int tallViewHeight = 433;

    explicit HVXActionableIssueView (HVXProcessorInterface* processor);
    ~HVXActionableIssueView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;
    void messageReceived (const HVXMessage* message) override;

    // Makes the cards follow the queue and shows the current issue's card (or the status card).
    void updatePanels();
    // Gives the keyboard focus to the visible card of the current issue.
    void focusSelectedPanel();

    // The card of this very issue object, or null.
    Panel* findPanel (const HVXIssues::IssueBase* issue) const;
    // The one visible card, or null.
    Panel* getVisiblePanel() const;

    juce::OwnedArray<Panel> panels;
    std::unique_ptr<Panel> fallbackPanel;

private:
    JUCE_DECLARE_NON_COPYABLE (HVXActionableIssueView)
};
