#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "graphics/Image.h"
#include "graphics/ImageFrame.h"
#include "graphics/Mask.h"
#include "io/PropertyStore.h"
#include "resources/ResourceManager.h"
#include "script/LuaTableRef.h"
#include "sprite/HitMask.h"
#include "sprite/SpriteFixture.h"

using namespace TZ2;

namespace
{
typedef Point_t<float> P;

// An owner whose mask frame is frame 0 of the image it shows, as a button's is.
class MaskedOwner : public iHitMask
{
public:
    explicit MaskedOwner(float threshold, std::shared_ptr<Image> image = nullptr)
        : iHitMask(threshold), m_Image(std::move(image))
    {
    }

    std::shared_ptr<ImageFrame> GetHitMaskFrame() const override
    {
        return m_Image && m_Image->GetFrameCount() > 0 ? m_Image->GetFrame(0) : nullptr;
    }

    void SetImage(std::shared_ptr<Image> image) { m_Image = std::move(image); }

private:
    std::shared_ptr<Image> m_Image;
};

class HitMaskTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        UseStripResources();
        m_HalfAlpha = m_Resources->GetImage("halfalpha", "masks");
        ASSERT_TRUE(m_HalfAlpha);
        ASSERT_EQ(m_HalfAlpha->GetFrame(0)->GetWidth(), 16);
    }

    std::shared_ptr<Mask> Resource(const std::string& name) { return m_Resources->GetMask(name, "masks"); }

    // The owner after SetProperties from one element with these attributes.
    void FromXml(MaskedOwner& owner, const std::string& attributes)
    {
        PropertyStore store;
        const std::string text = "<root><Node id=\"n\" " + attributes + " /></root>";
        ASSERT_TRUE(store.ParseFromBuffer(text.c_str())) << text;
        owner.SetProperties(store.GetNode("n").get());
    }

    std::shared_ptr<Image> m_HalfAlpha;
};
} // namespace

TEST_F(HitMaskTest, FrameMaskAnswersPerPixel)
{
    struct Case
    {
        const char* what;
        P point;
        int answer;
    };
    const Case cases[] = {
        {"left half", P(3, 8), HITMASK_HIT},
        {"last opaque column", P(7.9f, 15.9f), HITMASK_HIT},
        {"right half", P(12, 8), HITMASK_MISS},
        {"first transparent column", P(8, 0), HITMASK_MISS},
        {"truncated toward zero to column 0", P(-0.5f, 3), HITMASK_HIT},
        {"row truncated to 0", P(2, -0.9f), HITMASK_HIT},
        {"left of column 0", P(-1.2f, 3), HITMASK_MISS},
        {"x at the width", P(16, 3), HITMASK_MISS},
        {"y at the height", P(3, 16), HITMASK_MISS},
        {"far off", P(3, 1e30f), HITMASK_MISS},
        {"not a number", P(std::nanf(""), 3), HITMASK_MISS},
    };
    MaskedOwner owner(0.5f, m_HalfAlpha);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(owner.CheckHitMask(c.point), c.answer);
        EXPECT_EQ(owner.IsInsideMask(c.point), c.answer == HITMASK_HIT);
    }
    ASSERT_TRUE(owner.GetHitMask());
    EXPECT_EQ(owner.GetHitMask()->GetType(), MASK_BIT);
}

TEST_F(HitMaskTest, WithoutAMaskTheShapeDecides)
{
    // Switched off: no mask is built from the frame, and no mask is not a hit.
    MaskedOwner off(-1.0f, m_HalfAlpha);
    EXPECT_EQ(off.CheckHitMask(P(12, 8)), HITMASK_NONE);
    EXPECT_FALSE(off.IsInsideMask(P(3, 8)));
    EXPECT_FALSE(off.GetHitMask());

    // A point left of or above the mask misses before any mask is looked for.
    MaskedOwner early(0.5f, m_HalfAlpha);
    EXPECT_EQ(early.CheckHitMask(P(-1.2f, 3)), HITMASK_MISS);
    EXPECT_FALSE(early.GetHitMask());

    // No frame, or a frame without pixels, cannot give a mask.
    MaskedOwner noFrame(0.5f);
    EXPECT_EQ(noFrame.CheckHitMask(P(3, 8)), HITMASK_NONE);
    MaskedOwner noPixels(0.5f, MakeImage(1, 16, 16));
    EXPECT_EQ(noPixels.CheckHitMask(P(3, 8)), HITMASK_NONE);
    EXPECT_FALSE(noPixels.GetHitMask());

    // A colour lookup table is no mask to test.
    MaskedOwner lut(0.5f, m_HalfAlpha);
    const auto table = std::make_shared<Mask>(m_HalfAlpha->GetFrame(0), MASK_COLOR_LUT, 0.5f);
    LuaVar setup = Eval("{}");
    setup["hitMask"] = static_cast<void*>(table.get());
    lut.Setup(setup);
    ASSERT_EQ(lut.GetHitMask(), table);
    EXPECT_EQ(lut.CheckHitMask(P(3, 8)), HITMASK_NONE);
}

TEST_F(HitMaskTest, MaskResources)
{
    // A bit mask is tested whatever the threshold.
    MaskedOwner bits(-1.0f, m_HalfAlpha);
    FromXml(bits, "hitmask=\"bits\" section=\"masks\"");
    ASSERT_EQ(bits.GetHitMask(), Resource("bits"));
    EXPECT_EQ(bits.CheckHitMask(P(3, 8)), HITMASK_MISS);
    EXPECT_EQ(bits.CheckHitMask(P(12, 8)), HITMASK_HIT);

    // An alpha mask needs a threshold of 0 or more.
    MaskedOwner alphaOff(-1.0f, m_HalfAlpha);
    FromXml(alphaOff, "hitmask=\"alphas\" section=\"masks\"");
    ASSERT_TRUE(alphaOff.GetHitMask());
    EXPECT_EQ(alphaOff.CheckHitMask(P(12, 8)), HITMASK_NONE);
    EXPECT_EQ(Resource("alphas")->GetType(), MASK_ALPHA) << "left as it was";

    // The first owner with a threshold turns the shared resource into bits,
    // once: a later owner with a lower threshold finds the bits made at 0.5.
    MaskedOwner first(0.5f);
    MaskedOwner second(0.1f);
    FromXml(first, "hitmask=\"alphas\" section=\"masks\"");
    FromXml(second, "hitmask=\"alphas\" section=\"masks\"");
    struct Column
    {
        float x;
        int answer;
    };
    for (const Column& c : {Column{1, HITMASK_MISS}, Column{5, HITMASK_MISS}, Column{9, HITMASK_HIT},
                            Column{13, HITMASK_HIT}})
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(first.CheckHitMask(P(c.x, 4)), c.answer);
        EXPECT_EQ(second.CheckHitMask(P(c.x, 4)), c.answer);
    }
    EXPECT_EQ(Resource("alphas")->GetType(), MASK_BIT);
    EXPECT_EQ(Resource("alphas"), second.GetHitMask());
    EXPECT_EQ(alphaOff.CheckHitMask(P(12, 8)), HITMASK_HIT) << "now a bit mask for every owner";

    // An unknown name leaves no mask; with a threshold the frame gives one.
    MaskedOwner unknown(-1.0f, m_HalfAlpha);
    FromXml(unknown, "hitmask=\"nothing\" section=\"masks\" hitmaskthreshold=\"0.5\"");
    EXPECT_FALSE(unknown.GetHitMask());
    EXPECT_FLOAT_EQ(unknown.GetHitMaskThreshold(), 0.5f);
    EXPECT_EQ(unknown.CheckHitMask(P(12, 8)), HITMASK_MISS);
    EXPECT_EQ(unknown.CheckHitMask(P(3, 8)), HITMASK_HIT);
}

TEST_F(HitMaskTest, BuiltMaskStaysUntilReset)
{
    // Threshold 0 makes every pixel of a frame solid; a mask built earlier
    // stays whatever frame and threshold come later.
    MaskedOwner owner(0.5f, m_HalfAlpha);
    EXPECT_EQ(owner.CheckHitMask(P(12, 8)), HITMASK_MISS);
    const std::shared_ptr<Mask> built = owner.GetHitMask();
    owner.SetImage(m_Resources->GetImage("strip", "test"));
    owner.SetHitMaskThreshold(0.0f);
    EXPECT_EQ(owner.CheckHitMask(P(12, 8)), HITMASK_MISS);
    EXPECT_EQ(owner.GetHitMask(), built);

    // Reset drops the mask and switches the test off.
    owner.Reset();
    EXPECT_FALSE(owner.GetHitMask());
    EXPECT_EQ(owner.GetHitMaskThreshold(), -1.0f);
    EXPECT_EQ(owner.CheckHitMask(P(12, 8)), HITMASK_NONE);
    LuaVar saved = Eval("{}");
    owner.Save(saved);
    EXPECT_TRUE(saved.QueryVar("hitMaskThreshold").IsNil());

    // Switched on again, the next test builds from the frame shown now.
    owner.SetHitMaskThreshold(0.5f);
    EXPECT_EQ(owner.CheckHitMask(P(12, 8)), HITMASK_HIT);
    EXPECT_NE(owner.GetHitMask(), built);
    owner.Save(saved);
    EXPECT_FLOAT_EQ(static_cast<float>(saved.QueryVar("hitMaskThreshold").AsNumber()), 0.5f);
}

TEST_F(HitMaskTest, ScriptSetup)
{
    // A resource name needs a section beside it.
    MaskedOwner named(-1.0f);
    named.Setup(Eval("{hitMask = 'bits', section = 'masks', hitMaskThreshold = 0.25}"));
    EXPECT_EQ(named.GetHitMask(), Resource("bits"));
    EXPECT_FLOAT_EQ(named.GetHitMaskThreshold(), 0.25f);
    MaskedOwner noSection(-1.0f);
    noSection.Setup(Eval("{hitmask = 'bits', hitmaskthreshold = 0.75}"));
    EXPECT_FALSE(noSection.GetHitMask());
    EXPECT_FLOAT_EQ(noSection.GetHitMaskThreshold(), 0.75f);
    MaskedOwner camel(-1.0f);
    camel.Setup(Eval("{hitmaskThreshold = 0.5}"));
    EXPECT_FLOAT_EQ(camel.GetHitMaskThreshold(), 0.5f);

    // A mask object is shared, not copied.
    MaskedOwner object(-1.0f);
    LuaVar table = Eval("{}");
    const std::shared_ptr<Mask> bits = Resource("bits");
    table["hitMask"] = static_cast<void*>(bits.get());
    object.Setup(table);
    EXPECT_EQ(object.GetHitMask(), bits);
    EXPECT_EQ(object.CheckHitMask(P(12, 8)), HITMASK_HIT);

    // Saved only while switched on.
    LuaVar saved = Eval("{}");
    object.Save(saved);
    EXPECT_TRUE(saved.QueryVar("hitMaskThreshold").IsNil());
    named.Save(saved);
    EXPECT_FLOAT_EQ(static_cast<float>(saved.QueryVar("hitMaskThreshold").AsNumber()), 0.25f);
}
