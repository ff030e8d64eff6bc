/*
 * Tests that a registrar registers its window class once, with the banner's attributes, throws
 * CResourceException when registration fails, and that constructing a banner registers its own
 * class. Tests turn failing registration on and unregister classes, so RegistryGuard puts both
 * back at the end of each test.
 */
#include "TestBanner.h"

#include "banner/WndClassRegistrar.h"
#include "platform/gui/ResourceException.h"
#include "platform/gui/WndClass.h"

#include <gtest/gtest.h>

namespace {

// Leaves the registry as a test found it.
struct RegistryGuard
{
    ~RegistryGuard()
    {
        SetClassRegistrationFails(false);
        // Tests unregister the banner class, so it is registered again for the banners in later
        // tests.
        CWndClassRegistrar("KCSideBanner").Register();
    }
};

} // namespace

TEST(WndClassRegistrar, RegistersOnceWithTheBannerAttributes)
{
    RegistryGuard guard;
    UnregisterClass("RegistrarTestClass");
    CWndClassRegistrar registrar("RegistrarTestClass");
    // Constructing the registrar alone registers nothing.
    EXPECT_FALSE(GetClassInfo("RegistrarTestClass"));
    EXPECT_TRUE(registrar.Register());

    WNDCLASS wc;
    ASSERT_TRUE(GetClassInfo("RegistrarTestClass", &wc));
    EXPECT_EQ(wc.style, 11u);
    EXPECT_EQ(wc.hCursor, Qt::ArrowCursor);
    EXPECT_FALSE(wc.hbrBackground);

    // Registered already: no second registration is attempted, so none can fail.
    SetClassRegistrationFails(true);
    EXPECT_TRUE(registrar.Register());
    UnregisterClass("RegistrarTestClass");
}

TEST(WndClassRegistrar, FailedRegistrationRaisesTheResourceException)
{
    RegistryGuard guard;
    UnregisterClass("RegistrarTestClass");
    SetClassRegistrationFails(true);
    CWndClassRegistrar registrar("RegistrarTestClass");
    EXPECT_THROW(registrar.Register(), CResourceException);
    // A failed attempt leaves no class behind.
    EXPECT_FALSE(GetClassInfo("RegistrarTestClass"));
}

TEST(WndClassRegistrar, BannerConstructionRegistersItsClassOrThrows)
{
    RegistryGuard guard;
    UnregisterClass("KCSideBanner");
    {
        TestBanner banner;
        EXPECT_EQ(banner.ClassName(), "KCSideBanner");
        EXPECT_TRUE(GetClassInfo("KCSideBanner"));
    }

    UnregisterClass("KCSideBanner");
    SetClassRegistrationFails(true);
    // The constructor throws when its class cannot be registered.
    EXPECT_THROW({ TestBanner banner; }, CResourceException);

    // Destroyed through either base, the banner goes whole.
    SetClassRegistrationFails(false);
    const int live = LiveBitmapCount();
    // If deleting through the registrar pointer destroyed only that part, the owned bitmap would
    // stay live and the count check would fail.
    CWndClassRegistrar *asRegistrar = new TestBanner;
    static_cast<TestBanner *>(asRegistrar)
        ->SetBitmap(CreateBitmapFromImage(QImage(2, 2, QImage::Format_RGB32)), true);
    delete asRegistrar;
    EXPECT_EQ(LiveBitmapCount(), live);
}
