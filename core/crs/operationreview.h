#pragma once
// What a surveyor must be told about the datum operation PROJ takes for a
// point. Between two datums PROJ picks, point by point, among its candidate
// operations (those whose area of use the point lies in, the most accurate
// first). Three picks give a result that must not stand as if it were
// exact, and the review gives words for each:
// - a ballpark offset: PROJ knows no transformation between the datums
//   there and only relabels the coordinates (Xian 1980 to WGS 84); the
//   words claim no size for the error, which PROJ does not know;
// - an operation that passes over a more accurate one whose grid file is
//   not in PROJ's data folder (NAD27 to NAD83 in the conterminous US by a
//   Helmert of 11 to 24 m, the NADCON grid of 0.15 m being absent); the
//   words name the operation taken with its accuracy and the one passed
//   over with its area of use named short (its country and region, not a
//   list of states), its accuracy, the grid file and the
//   folder ("The datum change by DHDN to ETRS89 (8) has an accuracy of
//   0.9 m: the more accurate DHDN to ETRS89 (11), for Germany - Hessen,
//   accuracy 0.1 m, needs HeTa2010.gsb, which is not in ..."). Operations
//   are named by their datum steps, without the projections of a grid
//   source or target. PROJ knows an area of use only by its bounding box
//   and offers the operation wherever the point lies in that box, so a
//   point outside the area may get the words: the area's name tells the
//   surveyor. Where the boxes of several countries' operations hold the
//   point (Toronto, Windsor and Vancouver lie in the box of the
//   conterminous US as well as in Canada's), the most accurate of each
//   country is named, "whichever area holds the point"; about 300
//   characters besides the folder. An operation of unknown accuracy
//   counts as less accurate than any of known accuracy;
// - an operation taken where a more accurate one, whose grid is there,
//   fails: PROJ tried it (the point lies in the box of its area in the
//   source's coordinates) but its grid does not reach the point, and PROJ
//   fell back to the other ("The datum change by DHDN to ETRS89 (2) has an
//   accuracy of 3 m: the more accurate DHDN to ETRS89 (8), for Germany -
//   onshore, accuracy 0.9 m, does not reach the point (it lies outside
//   BETA2007.gsb)."). These words take the place of the others.
// A ballpark offset's words name both datums; an operation's words name
// the accuracy PROJ gives for the operation used ("unknown" where it gives
// none). A conversion (a projection, a change of unit or axis order) and a
// transformation with no better one passed over need no words.
//
// The review is prepared once for a pair of systems: the candidates that
// proj_create_crs_to_crs weighs (same criteria), each instantiated, and the
// operations that lack a grid. For a point it finds the candidate that gave
// PROJ's result (the one whose own result is that result, the candidate of
// the previous point tried first); a pair none of whose candidates needs
// words and none of whose grid operations is more accurate than another
// candidate costs nothing per point.
//
// One thread only: note() is const for its callers but remembers the
// candidate of the last point, and it runs PJ objects, which belong to the
// one PROJ context they were made in. Copies of a CheckedTransformer share
// their review (and their operation), so they stay on the thread that made
// them; a run on several threads makes a transformer for each.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <proj.h>
#include <vector>

namespace qm {

class OperationReview {
public:
    // `source` and `target` are the systems of `used`, the operation that
    // proj_create_crs_to_crs made between them and that transforms the
    // points (normalised for visualisation: longitude or easting first).
    OperationReview(PJ* source, PJ* target, std::shared_ptr<PJ> used);
    ~OperationReview();
    OperationReview(const OperationReview&) = delete;
    OperationReview& operator=(const OperationReview&) = delete;

    // The words for the point whose coordinates `in` gave `out` through
    // `used` in the forward direction, just now; empty when the operation
    // PROJ took for it needs none. Not for concurrent calls (see above).
    QString note(const PJ_COORD& in, const PJ_COORD& out) const;

private:
    struct Candidate;
    struct Missing;

    // Accuracy, ballpark, the better operations lacking a grid of `op`.
    void classify(Candidate& c, PJ* op) const;
    QString noteOf(const Candidate& c, const PJ_COORD& in) const;
    QString wordsOf(const Candidate& c, const std::vector<const Missing*>& better) const;
    std::vector<const Missing*> betterAt(const Candidate& c, const PJ_COORD& in) const;
    // The words for a point where PROJ tried a more accurate operation than
    // `used` and its grid does not cover the point; empty otherwise.
    QString gridMissedAt(const Candidate& used, const PJ_COORD& in) const;

    std::shared_ptr<PJ> m_used;
    QString m_sourceDatum;
    QString m_targetDatum;
    std::vector<std::unique_ptr<Candidate>> m_candidates;
    std::vector<Missing> m_missing;
    bool m_active = false; // some candidate needs words
    // Some candidate with a grid is more accurate than another: where its
    // grid ends PROJ takes the other (gridMissedAt).
    bool m_watchGrids = false;
    mutable std::size_t m_last = 0; // written by note(): one thread only
    // The source's coordinates to longitude and latitude in degrees, for
    // the areas of use of the operations that lack a grid (made when some
    // candidate has such an operation).
    PJ* m_toLonLat = nullptr;
};

// The words a run of many points collected: each distinct text once, with
// the number of points it concerns and the first of them.
class OperationNotes {
public:
    // `row` counts from 1. An empty text adds nothing.
    void add(const QString& text, qsizetype row);
    bool isEmpty() const { return m_notes.isEmpty(); }
    qsizetype size() const { return m_notes.size(); }
    const QString& text(qsizetype i) const { return m_notes[i].text; }
    qsizetype rows(qsizetype i) const { return m_notes[i].rows; }
    qsizetype firstRow(qsizetype i) const { return m_notes[i].firstRow; }

    // One message for the run: "Row 3: <text>" or "12 rows, the first row 3:
    // <text>" for each text, in the order first met, a blank line between
    // them; empty without notes.
    QString message() const;

private:
    struct Note {
        QString text;
        qsizetype rows = 0;
        qsizetype firstRow = 0;
    };
    QList<Note> m_notes;
    qsizetype m_last = -1;
};

} // namespace qm
