#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tavun::reporting {

class ReportData;

// What an expression reads while it is evaluated: the band's dataset and its current row, the
// rows an aggregate runs over, and the variables (page number, the form's and the host's).
class ExpressionContext
{
public:
    virtual ~ExpressionContext() = default;

    virtual const ReportData* data() const = 0;
    virtual int row() const = 0;
    virtual void setRow(int row) = 0;
    // The rows [first, last) that SUM, COUNT, AVG, MIN and MAX run over.
    virtual std::pair<int, int> aggregateRows() const = 0;
    // A name that is not a field of the dataset; nullopt when nothing knows it.
    virtual std::optional<QVariant> variable(const QString& name) = 0;
};

// A syntax error in an expression; the message is for the user.
class ExpressionError : public std::runtime_error
{
public:
    explicit ExpressionError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// A compiled expression. The language:
//   literals      12  1.5  'text' ('' inside stands for one quote)
//   names         a field of the band's dataset (any letter case), else a variable; a name with
//                 blanks is written in double quotes: "Дата рождения". An unknown name is null.
//   operators     + - * /  = <> < > <= >=  AND OR NOT  ( )  [ ] (as brackets: "[INF]" is INF,
//                 the form a text of the form and a dragged field write)
//                 + joins texts; a date plus or minus a number moves it by days; a date minus a
//                 date gives days. Null counts as 0 in arithmetic and as '' when joined.
//   functions     IIF(cond, then, else)  SUM(x) COUNT() AVG(x) MIN(x) MAX(x)
//                 FORMATNUMBER(x, '0.00')  FORMATDATE(d, 'dd.MM.yyyy')
class Expression
{
public:
    Expression();
    // Throws ExpressionError on a syntax error.
    static Expression parse(const QString& text);

    QVariant evaluate(ExpressionContext& context) const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
};

// Text with expressions in square brackets: "Страница [PAGE] из [TOTALPAGES]".
class TextTemplate
{
public:
    // Throws ExpressionError on an unclosed bracket or a bad expression.
    static TextTemplate parse(const QString& text);

    QString render(ExpressionContext& context) const;

    // Whether every expression of the text that mentions `name` is that name alone, as
    // [TOTALPAGES] is in "[PAGE] из [TOTALPAGES]" (letter case aside).
    bool mentionsOnlyAlone(const QString& name) const;

private:
    struct Part
    {
        bool isExpression = false;
        QString literal; // an expression's own text
        Expression expression;
    };
    std::vector<Part> m_parts;
};

} // namespace tavun::reporting
