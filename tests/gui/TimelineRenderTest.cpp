// The History window's timelines drawn into images from known states: each stretch where its
// times fall, silent told from answered by its hatching as well as its colour, nothing drawn
// before the first change, in both themes at 100% and 200%; and the words a reader gets.
#include "history/TimelinePainter.h"
#include "history/TimelineView.h"
#include "ui/TagColours.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fixed, so the expected places and texts do not depend on when the test runs.
const QDateTime Now(QDate(2026, 12, 17), QTime(8, 0), Qt::UTC);

// Takes fractions of an hour and cuts to whole seconds: 4.5 becomes -16200 seconds, which from
// 08:00 gives 03:30.
QDateTime hoursAgo(double hours)
{
    return Now.addSecs(static_cast<qint64>(-hours * 3600));
}

// One device over the last day: first seen 20 hours ago, silent from 02:00 to 03:30, back since.
Timelines flapInTheNight()
{
    // Each interval starts where the one before ends and the last ends at Now, so the only
    // unwatched time is that before the first one.
    const QList<StateInterval> intervals = {{hoursAgo(20), hoursAgo(6), true},
                                            {hoursAgo(6), hoursAgo(4.5), false},
                                            {hoursAgo(4.5), Now, true}};
    TimelineRow row{QStringLiteral("CPU"), QStringLiteral("CPU (172.17.1.1)"), {}};
    // Index 0 is the day and index 1 the week, built from the same intervals. The day's window
    // opens 24 hours ago, four hours before the first interval, which leaves an empty stretch at
    // its left end.
    row.strips[0] = deviceStrip(intervals, hoursAgo(24), Now);
    row.strips[1] = deviceStrip(intervals, hoursAgo(24 * 7), Now);
    return Timelines{false, {row}};
}

// One theme and scale; the tests written with TEST_P run once for each Look listed below.
struct Look
{
    TimelineTheme theme;
    qreal scale;
};

// Paints through render and reads the picture back through seen. Both use the same layout and
// Look, so the places sampled are the places painted.
class TimelineRenderTest : public ::testing::TestWithParam<Look>
{
protected:
    QImage render(const Timelines& timelines) const
    {
        // The size is in physical pixels: at 200% the 600 by 80 picture has 1200 by 160. The
        // device pixel ratio then lets the painter work in logical units at either scale.
        QImage image(QSize(Width, 80) * GetParam().scale, QImage::Format_ARGB32);
        image.setDevicePixelRatio(GetParam().scale);
        // A new QImage holds uninitialised pixels, and seen counts the background colour, so the
        // fill has to come before painting.
        image.fill(timelineBackground(GetParam().theme));
        QPainter painter(&image);
        paintTimelines(painter, layout, timelines, {0, 1}, 0, 0, 0, GetParam().theme);
        return image;
    }

    // What the pixels down the middle of a strip at x (logical) hold.
    TimelineState seen(const QImage& image, const QRectF& bar, qreal x) const
    {
        const qreal scale = GetParam().scale;
        const TimelineTheme theme = GetParam().theme;
        // Indexed by the state's enum value. The NotWatched entry stays 0, as that state is not
        // among those counted below.
        int ink[4] = {};
        int ground = 0;
        const int column = static_cast<int>(std::floor(x * scale));
        // Leaves out two logical pixels at the top and the bottom, where edges may be blended. At
        // 200% a bar from 10 to 30 is read in rows 24 to 55.
        for (int y = static_cast<int>(std::ceil((bar.top() + 2) * scale));
             y < static_cast<int>((bar.bottom() - 2) * scale); ++y) {
            const QColor pixel = image.pixelColor(column, y);
            // A match is a distance below 40 in RGB space, which allows for slight blending. A
            // pixel halfway between ink and background may match neither and then counts for
            // nothing.
            const auto near = [&pixel](const QColor& colour) {
                return std::hypot(pixel.red() - colour.red(), pixel.green() - colour.green(),
                                  pixel.blue() - colour.blue()) < 40;
            };
            if (near(timelineBackground(theme)))
                ++ground;
            for (const TimelineState state :
                 {TimelineState::Answered, TimelineState::SomeSilent, TimelineState::Silent})
                ink[static_cast<int>(state)] += near(timelineColour(theme, state)) ? 1 : 0;
        }
        // Answered has to be solid: a single background pixel in the column turns the result into
        // NotWatched, so a hatched Answered stretch fails the test.
        if (ink[static_cast<int>(TimelineState::Answered)] > 0)
            return ground == 0 ? TimelineState::Answered : TimelineState::NotWatched;
        // Silent is tried first, so a column holding both hatchings reads as Silent.
        for (const TimelineState state : {TimelineState::Silent, TimelineState::SomeSilent}) {
            // Hatched: the ink with the background between its lines.
            if (ink[static_cast<int>(state)] > 0 && ground > 0)
                return state;
        }
        // Also the result for a silent colour drawn solid: ink without background between is not
        // accepted as hatching.
        return TimelineState::NotWatched;
    }

    static constexpr int Width = 600;
    const TimelineLayout layout{Width, 40, 20, 2};
};

// Names the runs Light100, Light200, Dark100 and Dark200. GoogleTest wants these suffixes unique
// and free of spaces and punctuation.
struct LookName
{
    std::string operator()(const ::testing::TestParamInfo<Look>& look) const
    {
        return std::string(look.param.theme == TimelineTheme::Dark ? "Dark" : "Light") +
               (look.param.scale > 1 ? "200" : "100");
    }
};

INSTANTIATE_TEST_SUITE_P(Looks, TimelineRenderTest,
                         ::testing::Values(Look{TimelineTheme::Light, 1},
                                           Look{TimelineTheme::Light, 2},
                                           Look{TimelineTheme::Dark, 1},
                                           Look{TimelineTheme::Dark, 2}),
                         LookName());

// Each point a pixel and a half inside or outside a change: the silence lies exactly over its
// interval, and the strip is empty before the first change.
TEST_P(TimelineRenderTest, EachStateLiesOverItsOwnInterval)
{
    const Timelines timelines = flapInTheNight();
    const QImage image = render(timelines);
    const QRectF day = layout.bar(0, 0, 0);
    const TimelineStrip& strip = timelines.rows[0].strips[0];
    // Takes the place from the strip's own window, so the points follow the bar if the layout
    // changes.
    const auto x = [&](double hours) {
        return timelineX(strip, day, hoursAgo(hours));
    };
    // The silence of 1.5 hours covers a sixteenth of the day's bar. Its two ends are sampled from
    // both sides, so a shift of two pixels either way shows up.
    const struct
    {
        qreal x;
        TimelineState state;
    } cases[] = {
        {day.left() + 3, TimelineState::NotWatched}, {x(20) - 1.5, TimelineState::NotWatched},
        {x(20) + 1.5, TimelineState::Answered},      {x(6) - 1.5, TimelineState::Answered},
        {x(6) + 1.5, TimelineState::Silent},         {(x(6) + x(4.5)) / 2, TimelineState::Silent},
        {x(4.5) - 1.5, TimelineState::Silent},       {x(4.5) + 1.5, TimelineState::Answered},
        {day.right() - 2, TimelineState::Answered},
    };
    for (const auto& point : cases)
        EXPECT_EQ(seen(image, day, point.x), point.state) << point.x;

    // The week's strip: six days not watched, then the same day squeezed; the hour and a half
    // of silence is still there.
    const QRectF week = layout.bar(0, 1, 0);
    const TimelineStrip& weekly = timelines.rows[0].strips[1];
    // The middle of the week is 84 hours ago, long before the first change 20 hours ago.
    EXPECT_EQ(seen(image, week, week.left() + week.width() * 0.5), TimelineState::NotWatched);
    // Sampled at the centre, 5.25 hours ago, because the silence takes less than a hundredth of
    // the week's width and leaves little room beside it.
    EXPECT_EQ(seen(image, week, timelineX(weekly, week, hoursAgo(5.25))), TimelineState::Silent);
    EXPECT_EQ(seen(image, week, timelineX(weekly, week, hoursAgo(10))), TimelineState::Answered);
}

// A plant's machines: all answered, some silent and all silent each drawn their own way.
TEST_P(TimelineRenderTest, AMachinesStripTellsAllFromSome)
{
    // Each pair is answered time, then silent time, with the oldest bucket first. Four buckets
    // over four hours make one per hour; the last has no time in it at all and must come out as
    // not watched.
    const QList<BucketTimes> buckets = {{3600000, 0}, {1800000, 600000}, {0, 3600000}, {0, 0}};
    TimelineRow row{QStringLiteral("10010001"), QStringLiteral("Machine 10010001"), {}};
    row.strips[0] = machineStrip(buckets, hoursAgo(4), Now);
    // The week's strip gets no buckets; only the day's bar is sampled here.
    row.strips[1] = machineStrip({}, hoursAgo(24 * 7), Now);
    const QImage image = render(Timelines{true, {row}});
    const QRectF bar = layout.bar(0, 0, 0);
    const TimelineState expected[] = {TimelineState::Answered, TimelineState::SomeSilent,
                                      TimelineState::Silent, TimelineState::NotWatched};
    // Samples the middle of each quarter, at 0.125, 0.375, 0.625 and 0.875 of the width, well away
    // from the borders between states.
    for (int hour = 0; hour < 4; ++hour)
        EXPECT_EQ(seen(image, bar, bar.left() + bar.width() * (hour + 0.5) / 4), expected[hour])
            << hour;
}

TEST(TimelineColoursTest, TextReadsAndMarksShowInBothThemes)
{
    for (const TimelineTheme theme : {TimelineTheme::Light, TimelineTheme::Dark}) {
        const QColor ground = timelineBackground(theme);
        EXPECT_GE(contrastRatio(timelineText(theme), ground), ReadableContrast);
        // NotWatched is held to the same contrast as the other three, so its colour may not fade
        // into the background either.
        for (const TimelineState state : {TimelineState::NotWatched, TimelineState::Answered,
                                          TimelineState::SomeSilent, TimelineState::Silent})
            EXPECT_GE(contrastRatio(timelineColour(theme, state), ground), TimelineMarkContrast)
                << static_cast<int>(state);
    }
}

// A silence shorter than a pixel still shows; a bucket's state follows what it holds.
TEST(TimelineTest, StripsKeepEveryStateAndSayWhatTheyShow)
{
    // One silent minute in a week of 10080.
    const QList<StateInterval> minute = {{hoursAgo(24 * 7), hoursAgo(30), true},
                                         {hoursAgo(30), hoursAgo(30).addSecs(60), false},
                                         {hoursAgo(30).addSecs(60), Now, true}};
    const TimelineStrip strip = deviceStrip(minute, hoursAgo(24 * 7), Now);
    // To scale, the minute would be about 0.03 of a pixel on a bar 300 wide. The last argument is
    // the least width, so the segment is widened to exactly 0.5.
    const QList<PlacedSegment> placed = placeSegments(strip, QRectF(0, 0, 300, 10), 0.5);
    // Stops the test here if a segment is missing, since the lines below index into the list.
    ASSERT_EQ(placed.size(), 3);
    EXPECT_EQ(placed[1].state, TimelineState::Silent);
    EXPECT_DOUBLE_EQ(placed[1].rect.width(), 0.5);

    // There is no threshold: one unit of silence beside answered time already makes a bucket
    // SomeSilent, and Silent needs no answered time at all.
    const struct
    {
        BucketTimes bucket;
        TimelineState state;
    } buckets[] = {{{0, 0}, TimelineState::NotWatched},
                   {{1, 0}, TimelineState::Answered},
                   {{1, 1}, TimelineState::SomeSilent},
                   {{0, 1}, TimelineState::Silent}};
    for (const auto& example : buckets)
        EXPECT_EQ(bucketState(example.bucket), example.state);

    // Buckets of one hour from 04:00. The second and third are both SomeSilent and merge into one
    // segment from 05:00 to 07:00, so four buckets give three segments.
    const TimelineStrip machine =
        machineStrip({{600, 0}, {300, 100}, {200, 200}, {0, 0}}, hoursAgo(4), Now);
    ASSERT_EQ(machine.segments.size(), 3);
    // The share is taken over the merged segment: 300 + 200 answered of 800 watched is 62.5 %. The
    // text shows local time, so the expected times are converted from UTC and hold in any time
    // zone.
    const QString expected = QStringLiteral("Machine 7: some silent\nfrom %1\nto %2\nanswered "
                                            "62.5 % of the watched time")
                                 .arg(QDateTime(QDate(2026, 12, 17), QTime(5, 0), Qt::UTC)
                                          .toLocalTime()
                                          .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                      QDateTime(QDate(2026, 12, 17), QTime(7, 0), Qt::UTC)
                                          .toLocalTime()
                                          .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    EXPECT_EQ(segmentText(QStringLiteral("Machine 7"), machine.segments[1], true), expected);
    // An empty bucket keeps a segment of its own instead of being dropped.
    EXPECT_EQ(machine.segments[2].state, TimelineState::NotWatched);
}

// Not a check: the picture in the README, written where DORVIK_TIMELINE_SCREENSHOT says. One
// machine's devices over a night with flaps, then the plant's machines.
TEST(TimelineViewTest, ReadmePicture)
{
    // An unset variable reads as empty too, so an ordinary run skips this test and writes nothing.
    const QString path = qEnvironmentVariable("DORVIK_TIMELINE_SCREENSHOT");
    if (path.isEmpty())
        GTEST_SKIP() << "DORVIK_TIMELINE_SCREENSHOT names no file";
    // Read once and shared by the intervals and the strips, so the last interval ends exactly
    // where its strip does.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto ago = [&now](double hours) {
        return now.addSecs(static_cast<qint64>(-hours * 3600));
    };
    const auto device = [&](const char* name, const QList<StateInterval>& intervals) {
        TimelineRow row{QString::fromLatin1(name),
                        QStringLiteral("%1 (172.17.3.1)").arg(QString::fromLatin1(name)),
                        {}};
        // One strip for each span the view knows. The span's count is passed on as hours.
        for (size_t span = 0; span < TimelineSpans.size(); ++span)
            row.strips[span] =
                deviceStrip(intervals, ago(static_cast<double>(TimelineSpans[span].count())), now);
        return row;
    };
    Timelines machine{
        false,
        {device("CPU", {{ago(100), ago(9), true},
                        {ago(9), ago(8.2), false},
                        {ago(8.2), ago(6.5), true},
                        {ago(6.5), ago(6), false},
                        {ago(6), now, true}}),
         device("HMI", {{ago(30), ago(7), true}, {ago(7), ago(5), false}, {ago(5), now, true}}),
         device("IO", {{ago(15), now, true}})}};
    Timelines plant{true, {}};
    for (int i = 0; i < 6; ++i) {
        TimelineRow row{QString::number(10010001 + i), QString(), {}};
        // A made-up pattern that repeats every 41 buckets: phases 0 to 2 are silent, 3 to 5 partly
        // silent, the rest answered. For the first machine, buckets 0, 1 and 2 have phases 0, 3
        // and 6 and so show one of each. The row number changes both step and offset, so the rows
        // differ; the sixth row has nothing in its first third.
        for (size_t span = 0; span < TimelineSpans.size(); ++span) {
            QList<BucketTimes> buckets;
            for (int b = 0; b < TimelineBuckets[span]; ++b) {
                const int phase = (b * (i + 3) + i * 11) % 41;
                buckets.append(i == 5 && b < TimelineBuckets[span] / 3
                                   ? BucketTimes{}
                                   : BucketTimes{phase < 3 ? 0 : 3600, phase < 6 ? 600 : 0});
            }
            row.strips[span] =
                machineStrip(buckets, ago(static_cast<double>(TimelineSpans[span].count())), now);
        }
        plant.rows.append(row);
    }
    TimelineView top;
    top.setTheme(TimelineTheme::Light);
    top.setTimelines(machine);
    top.resize(760, 120);
    TimelineView bottom;
    bottom.setTheme(TimelineTheme::Light);
    bottom.setTimelines(plant);
    bottom.resize(760, 190);
    // As high as both views together, 120 + 190; the second is drawn from y = 120.
    QImage picture(QSize(760, 310), QImage::Format_ARGB32);
    picture.fill(timelineBackground(TimelineTheme::Light));
    QPainter painter(&picture);
    // Renders the viewport directly, so neither view has to be shown on a screen.
    top.viewport()->render(&painter, QPoint(0, 0));
    bottom.viewport()->render(&painter, QPoint(0, 120));
    // The painter must let go of the picture before it is saved.
    painter.end();
    ASSERT_TRUE(picture.save(path));
}

} // namespace
