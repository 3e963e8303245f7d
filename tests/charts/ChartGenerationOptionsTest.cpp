// Options of chart generation itself: living people left out of a chart,
// the fit to pages across kept when the chart is laid out again, the
// children's order read from the chart's database, the column of level boxes.
#include "ChartFamilies.h"

#include "charts/Box.h"
#include "charts/ChartRecords.h"
#include "layout/DrawMediaObj.h"
#include "layout/LayoutArchive.h"
#include "layout/Measurement.h"

#include <QImage>
#include <QTemporaryDir>

#include <set>

namespace {

class ChartGenerationOptionsTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertFiveGenerationFamily(*db);
    }
    bool generate(int kind, const QList<int>& members, int detailMode)
    {
        options = std::make_unique<CChartOptionsDoc>();
        options->SetDefaults(kind);
        options->m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options->GetLineage(), kind);
        options->GetLineage().m_Members = members;
        options->Value(CChartOptionsDoc::kValueDetailMode) = detailMode;
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        chart->m_measureObject = [](CDrawObj& object) {
            const PageRect r = object.m_position.Normalized();
            object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
        };
        return chart->Generate();
    }
    std::set<int> people() const
    {
        std::set<int> out;
        for (const CDrawObj* object : chart->GetObjects())
            if (const auto* box = dynamic_cast<const CBox*>(object); box && box->m_pPerson && !box->IsHidden())
                out.insert(box->m_pPerson->m_ID);
        return out;
    }

    std::unique_ptr<CChartOptionsDoc> options;
    std::unique_ptr<CGenChartDoc> chart;
};

} // namespace

TEST_F(ChartGenerationOptionsTest, LivingPeopleAreLeftOutWithDetailModeZero)
{
    // Nobody has a death date: everyone counts as living. With detail
    // mode 0 the chart has nobody and says so; with 1 everyone is shown.
    doc->FamilyGraph();
    messages().Clear();
    EXPECT_FALSE(generate(CChartOptionsDoc::kDescendant, {1}, 0));
    EXPECT_TRUE(allMessages().contains(QStringLiteral("living"))) << allMessages().toStdString();
    messages().Clear();
    ASSERT_TRUE(generate(CChartOptionsDoc::kDescendant, {1}, 1));
    EXPECT_TRUE(allMessages().isEmpty());
    const std::set<int> everyone = people();
    EXPECT_EQ(everyone.size(), 24u); // the descendants and their spouses

    // Adam's and John's and Mary's generations have died: only they stay
    // (Eve is shown in Adam's box, as before).
    const std::set<int> dead = {1, 2, 3, 4, 5, 6, 7, 9};
    for (const int id : dead)
        db->Execute(QStringLiteral("UPDATE [Individuals] SET [To Date] = 185001012 WHERE [ID] = ?"), {id});
    doc->InvalidateCaches(CRecordsetOwner::kInvalidateGraph);
    doc->FamilyGraph();
    ASSERT_TRUE(generate(CChartOptionsDoc::kDescendant, {1}, 0));
    std::set<int> expected;
    for (const int id : everyone)
        if (dead.count(id))
            expected.insert(id);
    EXPECT_EQ(people(), expected);
    EXPECT_EQ(expected.size(), 7u);
    // Detail mode 2 shows living people (with less in their boxes).
    ASSERT_TRUE(generate(CChartOptionsDoc::kDescendant, {1}, 2));
    EXPECT_EQ(people(), everyone);
}

TEST_F(ChartGenerationOptionsTest, TheFitToPagesIsKeptWhenTheChartIsLaidOutAgain)
{
    // Everyone on one page across: shrunk once. Laid out again, the gaps
    // stay shrunk with the boxes and nothing shrinks further; asked for
    // fewer pages, the shrink compounds on the sizes already fitted.
    doc->FamilyGraph();
    const auto prepare = [&](int pagesAcross) { options->Value(107) = pagesAcross; };
    const auto regenerate = [&](int pagesAcross) {
        options = std::make_unique<CChartOptionsDoc>();
        options->SetDefaults(CChartOptionsDoc::kEveryone);
        options->m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options->GetLineage(), CChartOptionsDoc::kEveryone);
        prepare(pagesAcross);
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        chart->m_measureObject = [](CDrawObj& object) {
            const PageRect r = object.m_position.Normalized();
            object.m_position = {r.left, r.top, r.left + 300, r.top + 50};
        };
        return chart->Generate();
    };
    // Boxes 300 wide: about five pages across, asked for two.
    ASSERT_TRUE(regenerate(2));
    const double first = chart->m_dFitRatio;
    ASSERT_LT(first, 0.6);
    const auto spacingFits = [&]() {
        EXPECT_NEAR(chart->m_nHorzSpacing, options->m_nHorzSpacing * chart->m_dFitRatio, 1.0);
        EXPECT_NEAR(chart->m_nThirdSpacing, options->m_nThirdSpacing * chart->m_dFitRatio, 1.0);
    };
    spacingFits();
    const int pages = chart->m_nPagesAcross;
    EXPECT_LE(pages, 2);
    // Generated again, the chart is measured at full size and fitted anew.
    ASSERT_TRUE(chart->Generate());
    EXPECT_DOUBLE_EQ(chart->m_dFitRatio, first);

    chart->m_nDrawingWidth = chart->m_nDrawingHeight = 0;
    ASSERT_TRUE(chart->Layout(true));
    EXPECT_DOUBLE_EQ(chart->m_dFitRatio, first);
    spacingFits();
    EXPECT_EQ(chart->m_nPagesAcross, pages);

    prepare(1);
    chart->m_nDrawingWidth = chart->m_nDrawingHeight = 0;
    ASSERT_TRUE(chart->Layout(true));
    EXPECT_LT(chart->m_dFitRatio, first);
    EXPECT_EQ(chart->m_nPagesAcross, 1);
    // The shrink is the whole way from the measured size: a box measured
    // 300 wide is that times the ratio now.
    const CDrawObj* any = nullptr;
    for (const CDrawObj* object : chart->GetObjects())
        if (dynamic_cast<const CBox*>(object) && !object->IsHidden())
            any = object;
    ASSERT_NE(any, nullptr);
    EXPECT_NEAR(any->m_position.Normalized().Width(), 300 * chart->m_dFitRatio, 2.0);
}

TEST_F(ChartGenerationOptionsTest, AFittedChartKeepsItsFitInTheChartFile)
{
    // Everyone, boxes 300 wide, fitted to two pages across, saved and read
    // back: the fit ratio comes back (in millionths, in the first spare
    // word after the reserved byte) and the reopened chart, laid out again,
    // puts every box where the original does.
    doc->FamilyGraph();
    options = std::make_unique<CChartOptionsDoc>();
    options->SetDefaults(CChartOptionsDoc::kEveryone);
    options->m_pDatabaseDoc = doc.get();
    ResetLineageForChartKind(options->GetLineage(), CChartOptionsDoc::kEveryone);
    options->Value(107) = 2;
    chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
    chart->m_measureObject = [](CDrawObj& object) {
        const PageRect r = object.m_position.Normalized();
        object.m_position = {r.left, r.top, r.left + 300, r.top + 50};
    };
    ASSERT_TRUE(chart->Generate());
    const double fit = chart->m_dFitRatio;
    ASSERT_LT(fit, 0.6);
    const QByteArray bytes = chart->SaveBytes();
    // The word sits 6 words and the trailer before the end: drawing
    // offsets x and y, the widest extent, then the trailer.
    const qsizetype at = bytes.size() - 4 * (1 + 3 + 6);
    const auto word = [&bytes](qsizetype offset) {
        quint32 value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | quint8(bytes[offset + i]);
        return qint32(value);
    };
    EXPECT_EQ(word(at), int(fit * 1'000'000 + 0.5));
    for (int spare = 1; spare < 6; ++spare)
        EXPECT_EQ(word(at + 4 * spare), 0) << spare;

    CGenChartDoc read;
    read.SetDatabaseDoc(doc.get());
    CLayoutArchive archive(bytes, &read);
    read.Serialize(archive);
    ASSERT_FALSE(archive.Failed()) << archive.ErrorMessage().toStdString();
    EXPECT_NEAR(read.m_dFitRatio, fit, 1e-6);
    EXPECT_NEAR(read.m_nHorzSpacing, read.GetOptions()->m_nHorzSpacing * fit, 1.0);
    EXPECT_NEAR(read.m_nThirdSpacing, read.GetOptions()->m_nThirdSpacing * fit, 1.0);
    ASSERT_TRUE(chart->Layout(true));
    read.m_measureObject = chart->m_measureObject;
    ASSERT_TRUE(read.Layout(true));
    EXPECT_EQ(read.m_nPagesAcross, chart->m_nPagesAcross);
    ASSERT_EQ(read.GetObjects().size(), chart->GetObjects().size());
    int compared = 0;
    for (qsizetype i = 0; i < chart->GetObjects().size(); ++i) {
        const CDrawObj* a = chart->GetObjects()[i];
        const CDrawObj* b = read.GetObjects()[i];
        if (!dynamic_cast<const CBox*>(a))
            continue;
        ++compared;
        EXPECT_EQ(b->m_position.Normalized().left, a->m_position.Normalized().left) << i;
        EXPECT_EQ(b->m_position.Normalized().top, a->m_position.Normalized().top) << i;
    }
    EXPECT_GT(compared, 20);

    // An unfitted chart writes 0 there and reads back unfitted; a value
    // that is no shrink reads as none.
    EXPECT_EQ(CGenChartDoc::EncodeFitRatio(1.0), 0);
    EXPECT_EQ(CGenChartDoc::EncodeFitRatio(0.0), 0);
    EXPECT_EQ(CGenChartDoc::EncodeFitRatio(0.25), 250'000);
    EXPECT_EQ(CGenChartDoc::EncodeFitRatio(1e-9), 1);
    EXPECT_DOUBLE_EQ(CGenChartDoc::DecodeFitRatio(0), 1.0);
    EXPECT_DOUBLE_EQ(CGenChartDoc::DecodeFitRatio(-5), 1.0);
    EXPECT_DOUBLE_EQ(CGenChartDoc::DecodeFitRatio(1'000'000), 1.0);
    EXPECT_DOUBLE_EQ(CGenChartDoc::DecodeFitRatio(250'000), 0.25);
}

TEST_F(ChartGenerationOptionsTest, ChildrenFollowTheSequenceInTheChartsOwnDatabase)
{
    // John (3) and Mary (4) have no dates: their sequence orders them, as
    // the database holds it when the chart is laid out.
    doc->FamilyGraph();
    const auto johnBeforeMary = [&]() {
        const CDrawObj* john = nullptr;
        const CDrawObj* mary = nullptr;
        for (const CDrawObj* object : chart->GetObjects()) {
            const auto* box = dynamic_cast<const CBox*>(object);
            if (box && box->m_pPerson && box->m_pPerson->m_ID == 3)
                john = box;
            if (box && box->m_pPerson && box->m_pPerson->m_ID == 4)
                mary = box;
        }
        EXPECT_TRUE(john && mary);
        return john && mary && john->m_position.Normalized().left < mary->m_position.Normalized().left;
    };
    struct Case {
        int john, mary;
        int siblingOrder;
        bool johnFirst;
    };
    const Case cases[] = {
        {1, 2, 0, true},
        {2, 1, 0, false},
        {2, 1, 3, true}, // youngest first turns the sequence round
        {1, 2, 0, true}, // read again for every chart
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.john << " " << c.mary << " order " << c.siblingOrder);
        db->Execute(QStringLiteral("UPDATE [Individuals] SET [Sequence] = ? WHERE [ID] = 3"), {c.john});
        db->Execute(QStringLiteral("UPDATE [Individuals] SET [Sequence] = ? WHERE [ID] = 4"), {c.mary});
        options = std::make_unique<CChartOptionsDoc>();
        options->SetDefaults(CChartOptionsDoc::kDescendant);
        options->m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options->GetLineage(), CChartOptionsDoc::kDescendant);
        options->GetLineage().m_Members = {1};
        options->Value(CChartOptionsDoc::kValueSiblingOrder) = c.siblingOrder;
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        chart->m_measureObject = [](CDrawObj& object) {
            const PageRect r = object.m_position.Normalized();
            object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
        };
        ASSERT_TRUE(chart->Generate());
        EXPECT_EQ(johnBeforeMary(), c.johnFirst);
        qint64 from = -1, sequence = -1;
        ASSERT_TRUE(chart->SiblingKeys(4, from, sequence));
        EXPECT_EQ(sequence, c.mary);
        EXPECT_EQ(from, 0);
        EXPECT_FALSE(chart->SiblingKeys(9999, from, sequence));
    }
    // A database that cannot be read leaves no keys (the graph's dates
    // order the children then), and no error escapes.
    db->Execute(QStringLiteral("ALTER TABLE [Individuals] RENAME TO [Hidden Individuals]"));
    EXPECT_FALSE(chart->ReadSiblingKeys());
    qint64 from = -1, sequence = -1;
    EXPECT_FALSE(chart->SiblingKeys(4, from, sequence));
    db->Execute(QStringLiteral("ALTER TABLE [Hidden Individuals] RENAME TO [Individuals]"));
    EXPECT_TRUE(chart->ReadSiblingKeys());
    EXPECT_TRUE(chart->SiblingKeys(4, from, sequence));
}

TEST_F(ChartGenerationOptionsTest, LevelBoxesStandInAColumnBeforeEachLevel)
{
    doc->FamilyGraph();
    for (const int kind : {CChartOptionsDoc::kDescendant, CChartOptionsDoc::kEveryone}) {
        SCOPED_TRACE(kind);
        options = std::make_unique<CChartOptionsDoc>();
        options->SetDefaults(kind);
        options->m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options->GetLineage(), kind);
        options->GetLineage().m_Members = {1};
        options->Value(132) = 1;
        options->Value(CChartOptionsDoc::kValueDoubleLevels) = 0; // labels count single levels
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        chart->m_measureObject = [](CDrawObj& object) {
            const PageRect r = object.m_position.Normalized();
            object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
        };
        ASSERT_TRUE(chart->Generate());
        QList<const CBox*> levelBoxes;
        QList<const CBox*> others;
        for (const CDrawObj* object : chart->GetObjects()) {
            if (const auto* box = dynamic_cast<const CBox*>(object))
                ((box->m_nFlags & CBox::kLevelBox) ? levelBoxes : others).append(box);
        }
        // One per level, in level order, each named, each before every
        // other box of its level and on that level's row.
        ASSERT_EQ(levelBoxes.size(), chart->LevelCount());
        QStringList labels;
        for (qsizetype i = 0; i < levelBoxes.size(); ++i) {
            const CBox* level = levelBoxes[i];
            EXPECT_EQ(level->m_nLevel, int(i));
            EXPECT_EQ(level->m_pPerson, nullptr);
            // One column: every level box at the first one's place across.
            EXPECT_EQ(level->m_position.Normalized().left, levelBoxes.front()->m_position.Normalized().left);
            labels.append(level->LabelText());
            for (const CBox* other : std::as_const(others)) {
                if (other->m_nLevel != level->m_nLevel || other->IsHidden())
                    continue;
                EXPECT_EQ(other->m_position.Normalized().top, level->m_position.Normalized().top);
                EXPECT_GE(other->m_position.Normalized().left, level->m_position.Normalized().right);
            }
        }
        EXPECT_EQ(labels.size(), QSet<QString>(labels.begin(), labels.end()).size());
        EXPECT_FALSE(labels.front().isEmpty());
        // Without the option, none.
        options->Value(132) = 0;
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        chart->m_measureObject = [](CDrawObj& object) {
            const PageRect r = object.m_position.Normalized();
            object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
        };
        ASSERT_TRUE(chart->Generate());
        for (const CDrawObj* object : chart->GetObjects())
            EXPECT_FALSE(object->m_nFlags & CBox::kLevelBox);
    }
}

TEST_F(ChartGenerationOptionsTest, DoubledLevelsLeaveTheOddLevelsFreeAndTheChartAsItWas)
{
    // Everyone with and without double levels: every box on an even level,
    // twice the levels, the same places; level boxes count generations.
    doc->FamilyGraph();
    const auto layout = [&](int doubled, int levelBoxes) {
        options = std::make_unique<CChartOptionsDoc>();
        options->SetDefaults(CChartOptionsDoc::kEveryone);
        options->m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options->GetLineage(), CChartOptionsDoc::kEveryone);
        options->GetLineage().m_Members = {1};
        options->Value(CChartOptionsDoc::kValueDoubleLevels) = doubled;
        options->Value(132) = levelBoxes;
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        chart->m_measureObject = [](CDrawObj& object) {
            const PageRect r = object.m_position.Normalized();
            object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
        };
        EXPECT_TRUE(chart->Generate());
        QStringList places;
        for (const CDrawObj* object : chart->GetObjects())
            if (dynamic_cast<const CBox*>(object)) {
                const PageRect r = object->m_position.Normalized();
                places.append(QStringLiteral("%1:%2,%3").arg(object->m_nId).arg(r.left).arg(r.top));
            }
        return places;
    };
    const QStringList single = layout(0, 0);
    const int singleLevels = chart->LevelCount();
    const QStringList doubled = layout(1, 0);
    EXPECT_EQ(chart->LevelCount(), 2 * singleLevels);
    for (const CDrawObj* object : chart->GetObjects())
        if (dynamic_cast<const CBox*>(object)) {
            EXPECT_EQ(object->m_nLevel % 2, 0) << object->m_nId;
        }
    EXPECT_EQ(doubled, single);
    // Level boxes on the even levels, named by generation.
    layout(1, 1);
    QStringList labels;
    for (const CDrawObj* object : chart->GetObjects())
        if (const auto* box = dynamic_cast<const CBox*>(object); box && (box->m_nFlags & CBox::kLevelBox)) {
            EXPECT_EQ(box->m_nLevel % 2, 0);
            labels.append(box->LabelText());
        }
    EXPECT_EQ(labels.size(), singleLevels);
    EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
}

TEST_F(ChartGenerationOptionsTest, TheBackgroundPictureFollowsTheDrawingWhenLaidOutAgain)
{
    // A picture twice as wide as high behind Adam's descendants: laid out
    // again with boxes three times as wide, it still fills the drawing's
    // width (keeping its shape) or, stretched, the whole drawing.
    doc->FamilyGraph();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("behind.png"));
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(path));
    for (const int stretch : {0, 1}) {
        SCOPED_TRACE(stretch);
        options = std::make_unique<CChartOptionsDoc>();
        options->SetDefaults(CChartOptionsDoc::kDescendant);
        options->m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options->GetLineage(), CChartOptionsDoc::kDescendant);
        options->GetLineage().m_Members = {1};
        options->Text(CChartOptionsDoc::kTextBackgroundPicture) = path;
        options->Value(61) = stretch;
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        int boxWidth = 100;
        chart->m_measureObject = [&boxWidth](CDrawObj& object) {
            const PageRect r = object.m_position.Normalized();
            object.m_position = {r.left, r.top, r.left + boxWidth, r.top + 50};
        };
        ASSERT_TRUE(chart->Generate());
        ASSERT_TRUE(chart->MakeBackgroundPicture());
        const auto* background = dynamic_cast<const CDrawMediaObj*>(chart->m_pBackground);
        ASSERT_NE(background, nullptr);
        const int firstWidth = chart->m_nDrawingWidth;
        boxWidth = 300;
        chart->MeasureBoxes();
        ASSERT_TRUE(chart->Layout(true));
        ASSERT_GT(chart->m_nDrawingWidth, firstWidth);
        const int w = chart->m_nDrawingWidth, h = chart->m_nDrawingHeight;
        if (stretch) {
            EXPECT_EQ(background->m_nPictureWidth, w);
            EXPECT_EQ(background->m_nPictureHeight, h);
        } else if (qint64(w) * 100 < qint64(h) * 200) {
            EXPECT_EQ(background->m_nPictureWidth, w);
            EXPECT_EQ(background->m_nPictureHeight, w / 2);
        } else {
            EXPECT_EQ(background->m_nPictureHeight, h);
            EXPECT_EQ(background->m_nPictureWidth, h * 2);
        }
    }
}

TEST_F(ChartGenerationOptionsTest, AnAspectLimitNarrowsTheBoxTextUntilTheDrawingFits)
{
    // Adam's descendants, boxes measured from their texts: much wider than
    // high. With a limit of 1000 (no wider than high) the box text width
    // is narrowed and the chart laid out again: narrower boxes and a
    // narrower drawing, within the limit or at the least text width.
    doc->FamilyGraph();
    const auto build = [&](int limit) {
        options = std::make_unique<CChartOptionsDoc>();
        options->SetDefaults(CChartOptionsDoc::kDescendant);
        options->m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options->GetLineage(), CChartOptionsDoc::kDescendant);
        options->GetLineage().m_Members = {1};
        options->Value(106) = limit;
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        return chart->Generate();
    };
    const auto widestBox = [&]() {
        int widest = 0;
        for (const CDrawObj* object : chart->GetObjects())
            if (dynamic_cast<const CBox*>(object) && !object->IsHidden())
                widest = std::max(widest, object->m_position.Normalized().Width());
        return widest;
    };
    ASSERT_TRUE(build(0));
    const int freeWidth = chart->m_nDrawingWidth;
    const int freeHeight = chart->m_nDrawingHeight;
    const int freeBox = widestBox();
    const int textWidth = options->Value(89);
    ASSERT_GT(freeWidth, 2 * freeHeight) << "the family is wide";

    ASSERT_TRUE(build(1000));
    EXPECT_LT(chart->m_nDrawingWidth, freeWidth);
    EXPECT_LT(widestBox(), freeBox);
    EXPECT_NE(options->Value(89), textWidth);
    const int least = MeasureToDeviceUnits(options->Value(90), 1.0);
    const int narrowed = MeasureToDeviceUnits(options->Value(89), 1.0);
    EXPECT_GE(narrowed, least); // never below the least text width
    EXPECT_TRUE(chart->m_nDrawingWidth <= chart->m_nDrawingHeight || narrowed <= std::max(least, 1) + 1)
        << chart->m_nDrawingWidth << " x " << chart->m_nDrawingHeight << " at " << narrowed;
    // No two boxes overlap after the narrowing.
    std::vector<PageRect> rects;
    for (const CDrawObj* object : chart->GetObjects())
        if (dynamic_cast<const CBox*>(object) && !object->IsHidden())
            rects.push_back(object->m_position.Normalized());
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(rects[i].left < rects[j].right && rects[j].left < rects[i].right
                && rects[i].top < rects[j].bottom && rects[j].top < rects[i].bottom);

    // A limit the chart keeps already changes nothing.
    ASSERT_TRUE(build(100000));
    EXPECT_EQ(chart->m_nDrawingWidth, freeWidth);
    EXPECT_EQ(options->Value(89), textWidth);
}
