#include "gui/foundation/HVXBackdrop.h"

namespace hvx
{
namespace
{
// Where the backdrop starts: an opaque component paints every pixel of its own, so nothing further
// up can show through it.
juce::Component* backdropRoot (const juce::Component& target)
{
    auto* level = target.getParentComponent();

    while (level != nullptr && ! level->isOpaque() && level->getParentComponent() != nullptr)
        level = level->getParentComponent();

    return level;
}

// `level`'s own painting and its children behind the way to `target`, down that way, in a context
// in level's coordinates; each step as the window takes it (transform, clip to the child's bounds,
// origin, the child's cached image where it has one).
void paintBehind (juce::Component& level, const juce::Component& target, juce::Graphics& g)
{
    {
        const juce::Graphics::ScopedSaveState state (g);
        level.paint (g);
    }

    for (auto* child : level.getChildren())
    {
        if (child == &target)
            return;

        const bool onTheWay = child->isParentOf (&target);

        if (! child->isVisible())
        {
            if (onTheWay)
                return;

            continue;
        }

        const juce::Graphics::ScopedSaveState state (g);

        if (child->isTransformed())
            g.addTransform (child->getTransform());

        if (! child->isPaintingUnclipped() && ! g.reduceClipRegion (child->getBounds()))
        {
            if (onTheWay)
                return;

            continue;
        }

        g.setOrigin (child->getPosition());

        if (onTheWay)
        {
            paintBehind (*child, target, g);
            return;
        }

        if (auto* cached = child->getCachedComponentImage())
            cached->paint (g);
        else
            child->paintEntireComponent (g, false);
    }
}
} // namespace

bool canPaintBackdrop (const juce::Component& target)
{
    auto* root = backdropRoot (target);

    if (root == nullptr)
        return false;

    for (auto* level = target.getParentComponent();; level = level->getParentComponent())
    {
        if (level->getCachedComponentImage() != nullptr || level->getComponentEffect() != nullptr
            || level->getAlpha() < 1.0f)
            return false;

        if (level == root)
            return true;
    }
}

bool isBackdropOpaque (const juce::Component& target)
{
    const auto* root = backdropRoot (target);
    return root != nullptr && root->isOpaque();
}

void paintBackdrop (const juce::Component& target, juce::Graphics& g)
{
    auto* root = backdropRoot (target);

    if (root == nullptr)
        return;

    // From the target's coordinates up to the root's, each step as a parent places its child.
    juce::AffineTransform targetToRoot;

    for (const auto* level = &target; level != root; level = level->getParentComponent())
        targetToRoot = targetToRoot.followedBy (juce::AffineTransform::translation (level->getPosition().toFloat())
                                                    .followedBy (level->getTransform()));

    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (targetToRoot.inverted());

    if (g.reduceClipRegion (root->getLocalBounds()))
        paintBehind (*root, target, g);
}
} // namespace hvx
