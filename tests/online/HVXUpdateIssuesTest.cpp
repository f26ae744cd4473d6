/*
 * Follows the issues that offer a program update from one to the next: their texts and buttons,
 * ignoring an offer, installing with its confirmation step, and downloading. The tests queue an
 * issue, trigger its button through press, and then look at the issues now in the queue, the popup
 * and download messages recorded, and the files passed on to be revealed. A scoped override
 * catches the reveals, and the service address points to a LocalHttpServer, so the download runs
 * against scripted replies.
 */
#include "foundation/HVXActionableIssueManager.h"
#include "foundation/HVXFolderRevealer.h"
#include "online/HVXInstallerFile.h"
#include "online/HVXIssueDownloadNewVersion.h"
#include "online/HVXIssueForcedVersionDownloadNotification.h"
#include "online/HVXIssueForcedVersionInstallerPopup.h"
#include "online/HVXIssueInstallNewVersion.h"
#include "online/HVXIssueInstallNewVersionConfirm.h"
#include "online/HVXUpdateFlow.h"
#include "online/HVXVersionRecords.h"
#include "OnlineTestSupport.h"
#include "support/JuceTestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using namespace varnel::test;
using HVXIssues::IssueBase;

juce::StringArray buttonTexts (IssueBase& issue)
{
    juce::StringArray texts;

    for (const auto& button : issue.getButtonDescriptions())
        texts.add (button.text);

    return texts;
}

// Compares the data pointer and the size, not the SVG text, so two icons are the same only if they
// use the same stored data.
bool sameIcon (const IssueBase::Icon& a, const IssueBase::Icon& b)
{
    return a.svgData == b.svgData && a.svgSize == b.svgSize;
}

class UpdateIssuesTest : public ::testing::Test
{
protected:
    UpdateIssuesTest()
    {
        pointServiceAt (processor, server);
        // The validity of an offer depends on this recorded version, so it starts at the 1.5.0
        // that the ignore and install tests offer.
        hvx::setGlobalString (&processor, GlobalSettingsKeys::lastKnownVersion, "1.5.0");
    }

    // Presses the button as the issue view does: a settled issue leaves the queue.
    bool press (const std::shared_ptr<IssueBase>& issue, const juce::String& text)
    {
        // The action runs before the removal, so a follow-up issue it queues is added while the
        // pressed one is still there. A false result leaves the pressed issue in the queue. A text
        // that matches no button records a test failure.
        for (const auto& button : issue->getButtonDescriptions())
        {
            if (button.text != text)
                continue;

            const auto settled = button.onClick();

            if (settled)
                queue().removeIssue (issue);

            return settled;
        }

        ADD_FAILURE() << "no button " << text;
        return false;
    }

    std::shared_ptr<IssueBase> queueOffer (std::shared_ptr<IssueBase> issue)
    {
        // Tests that count popup messages clear the recorder after this call, so that only
        // messages caused by the button press are counted.
        queue().addIssue (issue, true, true);
        return issue;
    }

    HVXActionableIssueManager& queue() { return processor.getActionableIssueManagerObject(); }

    // Issues of other types give a null cast and are skipped. The returned pointers share
    // ownership, so an issue found here can still be used after the queue has dropped it.
    template <typename T>
    std::vector<std::shared_ptr<T>> queuedOfType()
    {
        std::vector<std::shared_ptr<T>> found;

        for (const auto& issue : queue().getIssues())
            if (auto typed = std::dynamic_pointer_cast<T> (issue))
                found.push_back (typed);

        return found;
    }

    // Puts a small file at the path hvx::getInstallerFile gives for the version, creating its
    // folder first. The checks are non-fatal because ASSERT_TRUE cannot be used in a function that
    // returns a value.
    juce::File makeInstaller (const juce::String& version)
    {
        const auto installer = hvx::getInstallerFile (version);
        EXPECT_TRUE (installer.getParentDirectory().createDirectory());
        EXPECT_TRUE (installer.replaceWithText ("installer"));
        return installer;
    }

    TestProcessor processor;
    LocalHttpServer server;
    // clang-format off
    MessageRecorder messages { processor, { MessageNames::showActionableIssuePopup, MessageNames::hideActionableIssuePopup,
                                            MessageNames::installerDownloadStarted, MessageNames::installerDownloadFinished } };
    // clang-format on
    juce::Array<juce::File> revealed;
    // The override writes to revealed through this, so revealed must stay declared before it: it
    // then exists first and is destroyed last.
    HVXFolderRevealer::ScopedOverride revealRecorder { [this] (const juce::File& item) { revealed.add (item); } };
};

TEST_F (UpdateIssuesTest, TextsButtonsAndFlags)
{
    const auto installer = hvx::getInstallerFile ("1.5.0");

    // The paired rows show what being forced changes: the Ignore or Cancel button goes, and the
    // offers become critical and take the forced icon. The confirmation is non-critical in both
    // forms, while the installer popup is critical in both and loses Dismiss when forced. The
    // title of the forced download offer names 1.4.0, not the 1.5.0 passed in.
    const struct
    {
        std::shared_ptr<IssueBase> issue;
        juce::String title, message, question;
        juce::StringArray buttons;
        bool critical, changelog;
        IssueBase::Icon icon;
    } cases[] = {
        // clang-format off
        { std::make_shared<HVXIssues::DownloadNewVersion> (&processor, "1.5.0", false), "New update available",
          "Version 1.5.0 is ready to download.", "What would you like to do?", { "Ignore", "Download" }, false, true,
          HVXUpdateFlow::optionalOfferIcon() },
        { std::make_shared<HVXIssues::DownloadNewVersion> (&processor, "1.5.0", true), "Version 1.4.0 is unsupported.",
          "Please download and install the new version.", "What would you like to do?", { "Download" }, true, true,
          HVXUpdateFlow::forcedOfferIcon() },
        { std::make_shared<HVXIssues::InstallNewVersion> (&processor, installer, "1.5.0", false), "New update available",
          "Version 1.5.0 is ready to install.", "What would you like to do?", { "Ignore", "Install" }, false, true,
          HVXUpdateFlow::optionalOfferIcon() },
        { std::make_shared<HVXIssues::InstallNewVersion> (&processor, installer, "1.5.0", true), "Update required",
          "Please install the new version.", "What would you like to do?", { "Install" }, true, true,
          HVXUpdateFlow::forcedOfferIcon() },
        { std::make_shared<HVXIssues::InstallNewVersionConfirm> (&processor, installer, "1.5.0", false), "DAW Restart Required",
          "Please quit your DAW once installation begins.", "What would you like to do?", { "Cancel", "Continue" }, false, false,
          IssueBase::warningIcon() },
        { std::make_shared<HVXIssues::InstallNewVersionConfirm> (&processor, installer, "1.5.0", true), "DAW Restart Required",
          "Please quit your DAW once installation begins.", "What would you like to do?", { "Continue" }, false, false,
          IssueBase::warningIcon() },
        { std::make_shared<HVXIssues::ForcedVersionDownloadNotification> (&processor), "Download In Progress", "Please Wait", "",
          {}, true, false, HVXUpdateFlow::downloadInProgressIcon() },
        { std::make_shared<HVXIssues::ForcedVersionInstallerPopup> (&processor, true), "Update In Progress",
          "Continue with installation after quitting your DAW.", "Please quit your DAW now.", {}, true, false,
          IssueBase::warningIcon() },
        { std::make_shared<HVXIssues::ForcedVersionInstallerPopup> (&processor, false), "Update In Progress",
          "Continue with installation after quitting your DAW.", "Please quit your DAW now.", { "Dismiss" }, true, false,
          IssueBase::bellIcon() },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title.toStdString() + " / " + c.buttons.joinIntoString (",").toStdString());
        EXPECT_EQ (c.issue->getTitle(), c.title);
        EXPECT_EQ (c.issue->getMessage(), c.message);
        EXPECT_EQ (c.issue->getQuestion(), c.question);
        EXPECT_EQ (buttonTexts (*c.issue), c.buttons);
        EXPECT_EQ (c.issue->isCritical(), c.critical);
        EXPECT_EQ (c.issue->hasChangelog(), c.changelog);
        EXPECT_TRUE (sameIcon (c.issue->getIcon(), c.icon));
        // The key is built from title and message alone, so the optional and forced forms of the
        // confirmation share one key, as do those of the installer popup.
        EXPECT_EQ (c.issue->getKey(), (c.title + c.message).toStdString());
    }

    // The icons are SVG documents of their own sizes.
    for (const auto& [icon, box] : { std::pair { HVXUpdateFlow::forcedOfferIcon(), "0 0 48 45" },
                                     std::pair { HVXUpdateFlow::optionalOfferIcon(), "0 0 38 45" },
                                     std::pair { HVXUpdateFlow::downloadInProgressIcon(), "0 0 330 70" } })
    {
        // The size limits how much is read, so a value that is too small would cut the document
        // and make the parse below return null.
        const juce::String svg (icon.svgData, (size_t) icon.svgSize);
        EXPECT_TRUE (svg.contains ("viewBox=\"" + juce::String (box) + "\""));
        EXPECT_NE (juce::XmlDocument::parse (svg), nullptr);
    }
}

TEST_F (UpdateIssuesTest, IgnoringAnOfferMakesItInvalidUntilANewerVersionIsKnown)
{
    auto offer = queueOffer (std::make_shared<HVXIssues::DownloadNewVersion> (&processor, "1.5.0", false));
    auto forced = std::make_shared<HVXIssues::DownloadNewVersion> (&processor, "1.5.0", true);
    EXPECT_TRUE (offer->isStillValid());

    // Ignore does not settle the issue, so press returns false and the offer stays queued. It only
    // stops being valid, because the ignored version 1.5.0 now equals the last known one.
    EXPECT_FALSE (press (offer, "Ignore"));

    EXPECT_EQ (hvx::getLastIgnoredVersion (&processor), "1.5.0");
    EXPECT_EQ (messages.count (MessageNames::hideActionableIssuePopup), 1);
    EXPECT_TRUE (queue().containsIssue (offer));
    EXPECT_FALSE (offer->isStillValid());
    EXPECT_FALSE (forced->isStillValid());
    EXPECT_FALSE (queue().shouldShowPopup());

    // A forced offer counts for the badge whatever was ignored.
    queue().addIssue (forced, false, true);
    EXPECT_TRUE (queue().shouldShowPopup());

    hvx::setGlobalString (&processor, GlobalSettingsKeys::lastKnownVersion, "1.6.0");
    // The offer is still for 1.5.0, yet it is valid again: what counts is the recorded pair,
    // ignored 1.5.0 against known 1.6.0.
    EXPECT_TRUE (offer->isStillValid());
}

TEST_F (UpdateIssuesTest, InstallThenCancelComesBackToTheOfferWithoutAPopup)
{
    const auto installer = makeInstaller ("1.5.0");
    // An ignored version is planted so that pressing Install can be seen to reset it to 0.0.0.
    hvx::setGlobalString (&processor, GlobalSettingsKeys::lastIgnoredVersion, "1.5.0");
    auto offer = queueOffer (std::make_shared<HVXIssues::InstallNewVersion> (&processor, installer, "1.5.0", false));
    messages.clear();

    EXPECT_TRUE (press (offer, "Install"));

    EXPECT_EQ (hvx::getLastIgnoredVersion (&processor), "0.0.0");
    auto confirmations = queuedOfType<HVXIssues::InstallNewVersionConfirm>();
    ASSERT_EQ (confirmations.size(), 1u);
    EXPECT_EQ (confirmations[0]->getInstaller(), installer);
    EXPECT_FALSE (confirmations[0]->isForced());
    EXPECT_EQ (messages.count (MessageNames::showActionableIssuePopup), 0);

    // Cancel settles the confirmation and queues a new offer with the same version and forced
    // flag. The recorder is not cleared between the two presses, so the counts below cover both:
    // no popup requested and one hidden.
    EXPECT_TRUE (press (confirmations[0], "Cancel"));

    EXPECT_TRUE (queuedOfType<HVXIssues::InstallNewVersionConfirm>().empty());
    const auto offers = queuedOfType<HVXIssues::InstallNewVersion>();
    ASSERT_EQ (offers.size(), 1u);
    EXPECT_FALSE (offers[0]->isForced());
    EXPECT_EQ (offers[0]->getVersion(), "1.5.0");
    EXPECT_EQ (messages.count (MessageNames::showActionableIssuePopup), 0);
    EXPECT_EQ (messages.count (MessageNames::hideActionableIssuePopup), 1);
    EXPECT_TRUE (revealed.isEmpty());
}

TEST_F (UpdateIssuesTest, ContinueRevealsTheInstallerOrOffersTheDownloadWhenItHasGone)
{
    const struct
    {
        bool forced, installerPresent;
    } cases[] = { { true, true }, { false, true }, { true, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.forced ? "forced" : "optional") + (c.installerPresent ? ", installer present" : ", installer gone"));
        for (const auto& issue : queue().getIssues())
            queue().removeIssue (issue);

        // The three cases share one fixture, so what the case before left behind is removed first.
        // The installer file stays on disk between cases too, which is why the last case has to
        // delete it.
        revealed.clear();
        messages.clear();

        const auto installer = hvx::getInstallerFile ("1.5.0");

        if (c.installerPresent)
            makeInstaller ("1.5.0");
        else
            installer.deleteFile();

        auto confirmation = queueOffer (std::make_shared<HVXIssues::InstallNewVersionConfirm> (&processor, installer, "1.5.0", c.forced));
        messages.clear();

        EXPECT_TRUE (press (confirmation, "Continue"));

        // With the file gone there is nothing to reveal, so the flow goes back to a download offer
        // that keeps the forced flag and, unlike the path with an installer, asks for a popup.
        if (! c.installerPresent)
        {
            EXPECT_TRUE (revealed.isEmpty());
            EXPECT_TRUE (queuedOfType<HVXIssues::ForcedVersionInstallerPopup>().empty());
            const auto offers = queuedOfType<HVXIssues::DownloadNewVersion>();
            ASSERT_EQ (offers.size(), 1u);
            EXPECT_EQ (offers[0]->isForced(), c.forced);
            EXPECT_EQ (messages.count (MessageNames::showActionableIssuePopup), 1);
            continue;
        }

        EXPECT_EQ (revealed, juce::Array<juce::File> ({ installer }));
        const auto popups = queuedOfType<HVXIssues::ForcedVersionInstallerPopup>();
        ASSERT_EQ (popups.size(), 1u);
        EXPECT_EQ (popups[0]->isForced(), c.forced);
        EXPECT_EQ (buttonTexts (*popups[0]).size(), c.forced ? 0 : 1);
        EXPECT_EQ (messages.count (MessageNames::showActionableIssuePopup), 0);
    }
}

TEST_F (UpdateIssuesTest, DownloadOnAForcedOfferShowsProgressUntilTheInstallOfferArrives)
{
    const juce::String installerBytes ("the new installer");
    // The download address in this reply leads back to the same local server. The last forced
    // version, 1.5.0, lies above the 1.4.0 named in the forced offer's title, in line with the
    // install offer ending up forced.
    server.setReply ("/api/v2/products/varnel-filter/versions/latest",
                     ScriptedReply::json ("{\"version\":\"1.6.0\",\"last_forced_update_version\":\"1.5.0\",\"download_url_win\":\""
                                          + server.getBaseAddress() + "/files/setup.exe\"}"));
    server.setReply ("/files/setup.exe", ScriptedReply::withStatus (200, installerBytes));
    hvx::setGlobalString (&processor, GlobalSettingsKeys::lastIgnoredVersion, "1.5.0");

    auto offer = queueOffer (std::make_shared<HVXIssues::DownloadNewVersion> (&processor, "1.6.0", true));
    messages.clear();

    EXPECT_TRUE (press (offer, "Download"));

    // These checks come before any pumping, because the progress notification is gone once the
    // install offer has arrived. It has no button, so the user cannot dismiss it before then.
    EXPECT_EQ (hvx::getLastIgnoredVersion (&processor), "0.0.0");
    const auto notifications = queuedOfType<HVXIssues::ForcedVersionDownloadNotification>();
    ASSERT_EQ (notifications.size(), 1u);
    EXPECT_TRUE (notifications[0]->getButtonDescriptions().empty());
    EXPECT_EQ (messages.count (MessageNames::showActionableIssuePopup), 0);

    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! queuedOfType<HVXIssues::InstallNewVersion>().empty(); }, 15000));
    // The finished notice and the popup request are posted one after the other: wait for both.
    pumpMessagesUntil ([&] { return messages.count (MessageNames::installerDownloadFinished) > 0
                                    && messages.count (MessageNames::showActionableIssuePopup) > 0; }, 5000);

    EXPECT_TRUE (queuedOfType<HVXIssues::ForcedVersionDownloadNotification>().empty());
    const auto offers = queuedOfType<HVXIssues::InstallNewVersion>();
    ASSERT_EQ (offers.size(), 1u);
    EXPECT_EQ (offers[0]->getTitle(), "Update required");
    EXPECT_EQ (buttonTexts (*offers[0]), juce::StringArray ({ "Install" }));
    // Comparing the bytes shows that the offered file is the one just downloaded and not one
    // written by makeInstaller, which holds other text.
    EXPECT_EQ (offers[0]->getInstaller().loadFileAsString(), installerBytes);
    // The whole list is compared, so the order is fixed as well, and a stray hide request would
    // fail the test.
    EXPECT_EQ (messages.names(), stringList ({ MessageNames::installerDownloadStarted, MessageNames::installerDownloadFinished,
                                               MessageNames::showActionableIssuePopup }));
}
} // namespace
