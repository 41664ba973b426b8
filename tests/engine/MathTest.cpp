/*
 * Pins down the conventions of the math types: axis directions, rotation order, angle ranges,
 * rounding and colour parsing. Results that pass through trigonometry are compared within a
 * tolerance, while rounding and parsed colours must match exactly. The tests need no engine
 * context, since they call plain value types and static functions.
 */
#include <gtest/gtest.h>

#include "engine/Color.h"
#include "engine/Quaternion.h"

namespace {
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
} // namespace

// Euler angles apply z, then x, then y, in a left-handed, y-up world.
TEST(Quaternion, EulerRotatesAxesAsTheGameExpects) {
    // Each row turns one axis vector by a set of angles in degrees. Single-axis rows fix the sign
    // of each rotation; the combined rows fix the order.
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    } cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},
        {{0, 180, 0}, Vector3::forward(), Vector3::back()},
        // z first, then x: right -> up (z 90) -> up stays up under x 90? x turns up to forward.
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},
        // then y turns forward to right.
        {{90, 90, 90}, Vector3::right(), Vector3::right()},
    };
    for (auto &c : cases) {
        // Names the angles of the current row in a failure message, as the checks share one line.
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
    }
}

TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
    Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 10, 5}, {45, 180, 90}, {0, 0, 359}, {80, 300, 200}};
    for (Vector3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        // Compares rotations, not angles, because different angle triples can describe the same
        // rotation.
        EXPECT_TRUE(Quaternion::Euler(back) == Quaternion::Euler(e));
    }
    // Negative angles come back wrapped.
    ExpectNear(Quaternion::Euler(0, -90, 0).eulerAngles(), {0, 270, 0});
    ExpectNear(Quaternion::Euler(-10, 0, 0).eulerAngles(), {350, 0, 0});
}

TEST(Quaternion, LookRotationAndInverse) {
    Quaternion q = Quaternion::LookRotation(Vector3::right());
    ExpectNear(q * Vector3::forward(), Vector3::right());
    ExpectNear(q.eulerAngles(), {0, 90, 0});
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3});
    // Straight up still gives a valid rotation.
    ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
}

TEST(Vector3, AnglesAndProjections) {
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
    // The sign comes from the axis: seen about up, a turn towards right is positive and one
    // towards left negative.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-4f);
    ExpectNear(Vector3::ProjectOnPlane({1, 5, 2}, Vector3::up()), {1, 0, 2});
    // Moves at most 3 along the distance of 10, so it stops at 3.
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    // A zero vector has no direction; it stays zero instead of dividing by its length.
    ExpectNear(Vector3(0, 0, 0).normalized(), Vector3::zero());
}

TEST(Mathf, GameConventions) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Halves go to the even neighbour: 2.5 down to 2, 3.5 up to 4.
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    // The short way across 360, 20 degrees, not -340.
    EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20.0f, 1e-4f);
    // Wraps into the range from 0 up, where a plain remainder would give -30.
    EXPECT_NEAR(Mathf::Repeat(-30, 360), 330.0f, 1e-4f);
}

TEST(Color, ParsesRichTextColours) {
    Color c;
    ASSERT_TRUE(Color::TryParseHtmlString("#FF000080", c));
    // The last two digits are alpha: hex 80 is 128, about half opaque.
    EXPECT_EQ(c, Color(1, 0, 0, 128.0f / 255.0f));
    ASSERT_TRUE(Color::TryParseHtmlString("yellow", c));
    // Refused in turn: digits that are not hex, an empty string, and five digits, which fit no
    // colour format.
    EXPECT_FALSE(Color::TryParseHtmlString("#GG0000", c));
    EXPECT_FALSE(Color::TryParseHtmlString("", c));
    EXPECT_FALSE(Color::TryParseHtmlString("#12345", c));
}
