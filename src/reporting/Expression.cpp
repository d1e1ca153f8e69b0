/*
 * Compiles expression text into an immutable tree of shared nodes and evaluates it against an
 * ExpressionContext. Parser reads one token ahead and descends by precedence: OR, AND, NOT, a
 * single comparison, + and -, * and /, unary signs, then literals, brackets, names and function
 * calls. make bounds the tree's depth and refuses totals inside totals. evaluateNode walks the
 * tree, reading names from the context's ReportData or its variables, and runs totals over the
 * context's aggregate rows. TextTemplate splits a text into literal parts and bracketed
 * expressions and renders them by joining their display texts.
 */
#include "reporting/Expression.h"

#include "reporting/ReportData.h"
#include "reporting/Values.h"

#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tavun::reporting {

// The QString message is converted to a std::string, so what() carries it as UTF-8.
ExpressionError::ExpressionError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

enum class Op {
    Literal,
    Name,
    Neg,
    Not,
    Add,
    Sub,
    Mul,
    Div,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    And,
    Or,
    Iif,
    Sum,
    Count,
    Avg,
    Min,
    Max,
    FormatNumber,
    FormatDate
};

} // namespace

struct Expression::Node
{
    // A default node is a Literal holding a null value, so it evaluates to null.
    Op op = Op::Literal;
    QVariant literal;
    QString name;
    std::vector<std::shared_ptr<const Node>> args;
    // The levels of the tree from this node down, bounded so that evaluating it never runs out
    // of stack.
    int depth = 1;
    // Whether this node is a total (SUM, COUNT, AVG, MIN, MAX) or holds one.
    bool holdsTotal = false;
    // The field index found for the last dataset this name was read from.
    mutable const ReportData* cachedData = nullptr;
    // -1 means the name is no field of cachedData, and readName goes on to the context's
    // variables.
    mutable int cachedField = -1;
};

namespace {

using NodePtr = std::shared_ptr<const Expression::Node>;

struct Token
{
    // number holds a qlonglong for digits only and a double when a dot is present.
    enum Kind { End, Number, String, Name, QuotedName, Symbol } kind = End;
    QString text;
    QVariant number;
};

class Parser
{
public:
    explicit Parser(const QString& text)
        : m_text(text)
    {
        // Reading the first token here sets m_token as the one-token lookahead that every parse
        // step relies on.
        advance();
    }

    NodePtr parseAll()
    {
        NodePtr node = parseOr();
        // Text left over after a full expression fails, e.g. "1 2".
        if (m_token.kind != Token::End)
            fail(QStringLiteral("лишний текст «%1»").arg(m_token.text));
        return node;
    }

private:
    [[noreturn]] void fail(const QString& why) const
    {
        throw ExpressionError(QStringLiteral("Ошибка в выражении «%1»: %2").arg(m_text, why));
    }

    // How deep an expression may be: far beyond any form's, well within the stack.
    static constexpr int maxDepth = 256;

    NodePtr make(Op op, std::vector<NodePtr> args = {}) const
    {
        auto node = std::make_shared<Expression::Node>();
        node->op = op;
        bool argsHoldTotal = false;
        for (const NodePtr& arg : args) {
            // Depth is one more than the deepest argument, and leaves have depth 1. A chain a+b+c
            // builds Add(Add(a,b),c) of depth 3, so a chain of n operands has depth n and one of
            // 257 operands is refused.
            node->depth = std::max(node->depth, arg->depth + 1);
            argsHoldTotal = argsHoldTotal || arg->holdsTotal;
        }
        if (node->depth > maxDepth)
            fail(QStringLiteral("выражение слишком длинное или вложено слишком глубоко"));
        // A total runs its argument over every row of the band: a total inside it would run
        // the rows again for each of them, the rows' count to the power of the nesting.
        const bool total = op == Op::Sum || op == Op::Count || op == Op::Avg || op == Op::Min
            || op == Op::Max;
        // So SUM(SUM(x)) fails, and so does SUM(IIF(c, MAX(x), 0)), because holdsTotal passes up
        // through every node above a total; SUM(x) + SUM(y) is allowed.
        if (total && argsHoldTotal)
            fail(QStringLiteral("итоговая функция не может стоять внутри другой итоговой функции"));
        node->holdsTotal = total || argsHoldTotal;
        node->args = std::move(args);
        return node;
    }

    // Counts the nested parts being read (brackets, signs, NOT), so that a deeply nested text is
    // refused before reading it runs out of stack.
    class Nesting
    {
    public:
        explicit Nesting(Parser& parser)
            : m_parser(parser)
        {
            // Counted only in parseNot and parseUnary, which every bracketed part and every NOT or
            // sign passes through, so the depth of recursion is bounded rather than the length of
            // the text.
            if (++m_parser.m_nesting > maxDepth)
                m_parser.fail(QStringLiteral("выражение слишком длинное или вложено слишком глубоко"));
        }
        // The destructor takes the count back on every way out, a thrown ExpressionError included.
        ~Nesting() { --m_parser.m_nesting; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& m_parser;
    };

    void advance()
    {
        // Whitespace between tokens is skipped; at the end of the text the token stays End.
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
        m_token = Token();
        if (m_pos >= m_text.size())
            return;
        const QChar c = m_text[m_pos];
        // A number is a run of digits and dots that starts with a digit. With a dot it is read as
        // a double, so "1.2.3" fails; without one it is read as a 64-bit integer, so a value past
        // that range fails too.
        if (c.isDigit()) {
            const int start = m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == '.'))
                ++m_pos;
            m_token.kind = Token::Number;
            m_token.text = m_text.mid(start, m_pos - start);
            bool ok = false;
            if (m_token.text.contains(QLatin1Char('.')))
                m_token.number = m_token.text.toDouble(&ok);
            else
                m_token.number = m_token.text.toLongLong(&ok);
            if (!ok)
                fail(QStringLiteral("неверное число «%1»").arg(m_token.text));
        } else if (c == '\'' || c == '"') {
            // Single quotes make a text literal, double quotes a name that is never taken as a
            // keyword or function. Inside either, the quote written twice stands for one, so
            // 'it''s' reads as it's.
            m_token.kind = c == '\'' ? Token::String : Token::QuotedName;
            ++m_pos;
            QString value;
            for (;;) {
                if (m_pos >= m_text.size())
                    fail(QStringLiteral("не закрыта кавычка"));
                if (m_text[m_pos] == c) {
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == c) {
                        value += c;
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                value += m_text[m_pos++];
            }
            m_token.text = value;
        } else if (c.isLetter() || c == '_') {
            // Dots belong to names, so a qualified name such as Orders.Total is one token;
            // readName later falls back to the part after the last dot.
            const int start = m_pos;
            while (m_pos < m_text.size()
                   && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == '_'
                       || m_text[m_pos] == '.'))
                ++m_pos;
            m_token.kind = Token::Name;
            m_token.text = m_text.mid(start, m_pos - start);
        } else {
            static const QStringList twoChar {QStringLiteral("<>"), QStringLiteral("<="),
                                              QStringLiteral(">=")};
            m_token.kind = Token::Symbol;
            const QString two = m_text.mid(m_pos, 2);
            // Two-character operators are tried first so that "<=" is not read as "<" followed by
            // "=".
            if (twoChar.contains(two)) {
                m_token.text = two;
                m_pos += 2;
            } else if (QStringLiteral("+-*/=<>(),[]").contains(c)) {
                m_token.text = c;
                ++m_pos;
            } else {
                // Any other character, a leading dot included, is refused at once.
                fail(QStringLiteral("непонятный знак «%1»").arg(c));
            }
        }
    }

    bool isSymbol(const char* s) const
    {
        return m_token.kind == Token::Symbol && m_token.text == QLatin1String(s);
    }
    bool isKeyword(const char* s) const
    {
        // Keywords match without regard to case, and only as unquoted names.
        return m_token.kind == Token::Name
            && m_token.text.compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
    }
    void expect(const char* s)
    {
        if (!isSymbol(s))
            fail(QStringLiteral("ожидается «%1»").arg(QLatin1String(s)));
        advance();
    }

    NodePtr parseOr()
    {
        NodePtr left = parseAnd();
        while (isKeyword("OR")) {
            advance();
            left = make(Op::Or, {left, parseAnd()});
        }
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (isKeyword("AND")) {
            advance();
            left = make(Op::And, {left, parseNot()});
        }
        return left;
    }

    NodePtr parseNot()
    {
        const Nesting nesting(*this);
        if (isKeyword("NOT")) {
            advance();
            return make(Op::Not, {parseNot()});
        }
        return parseComparison();
    }

    NodePtr parseComparison()
    {
        NodePtr left = parseSum();
        static const std::pair<const char*, Op> ops[]
            = {{"=", Op::Eq}, {"<>", Op::Ne}, {"<", Op::Lt},
               {">", Op::Gt}, {"<=", Op::Le}, {">=", Op::Ge}};
        // At most one comparison is taken and its right side is a sum, so comparisons bind looser
        // than arithmetic and do not chain: "a < b < c" leaves "< c" as extra text.
        for (const auto& [symbol, op] : ops) {
            if (isSymbol(symbol)) {
                advance();
                return make(op, {left, parseSum()});
            }
        }
        return left;
    }

    NodePtr parseSum()
    {
        NodePtr left = parseProduct();
        while (isSymbol("+") || isSymbol("-")) {
            const Op op = isSymbol("+") ? Op::Add : Op::Sub;
            advance();
            left = make(op, {left, parseProduct()});
        }
        return left;
    }

    NodePtr parseProduct()
    {
        NodePtr left = parseUnary();
        while (isSymbol("*") || isSymbol("/")) {
            const Op op = isSymbol("*") ? Op::Mul : Op::Div;
            advance();
            left = make(op, {left, parseUnary()});
        }
        return left;
    }

    NodePtr parseUnary()
    {
        const Nesting nesting(*this);
        if (isSymbol("-")) {
            advance();
            return make(Op::Neg, {parseUnary()});
        }
        if (isSymbol("+")) {
            advance();
            // A unary plus adds no node, while "--x" gives Neg(Neg(x)).
            return parseUnary();
        }
        return parsePrimary();
    }

    NodePtr parsePrimary()
    {
        if (m_token.kind == Token::Number || m_token.kind == Token::String) {
            // Literals are built directly rather than through make, with depth 1 and no total.
            auto node = std::make_shared<Expression::Node>();
            node->literal = m_token.kind == Token::Number ? m_token.number : QVariant(m_token.text);
            advance();
            return node;
        }
        if (isSymbol("(")) {
            advance();
            NodePtr inner = parseOr();
            expect(")");
            return inner;
        }
        // "[INF]", as texts of the form and the field list write it, is INF.
        if (isSymbol("[")) {
            advance();
            NodePtr inner = parseOr();
            expect("]");
            return inner;
        }
        if (m_token.kind == Token::QuotedName || m_token.kind == Token::Name) {
            const QString name = m_token.text;
            const bool quoted = m_token.kind == Token::QuotedName;
            advance();
            // A name followed by a round bracket is a function call only when unquoted.
            if (!quoted && isSymbol("("))
                return parseCall(name);
            auto node = std::make_shared<Expression::Node>();
            node->op = Op::Name;
            node->name = name;
            return node;
        }
        if (m_token.kind == Token::End)
            fail(QStringLiteral("выражение не закончено"));
        fail(QStringLiteral("неожиданный знак «%1»").arg(m_token.text));
    }

    NodePtr parseCall(const QString& name)
    {
        struct Function
        {
            const char* name;
            Op op;
            int minArgs;
            int maxArgs;
        };
        static const Function functions[] = {{"IIF", Op::Iif, 3, 3},
                                             {"SUM", Op::Sum, 1, 1},
                                             {"COUNT", Op::Count, 0, 0},
                                             {"AVG", Op::Avg, 1, 1},
                                             {"MIN", Op::Min, 1, 1},
                                             {"MAX", Op::Max, 1, 1},
                                             {"FORMATNUMBER", Op::FormatNumber, 2, 2},
                                             {"FORMATDATE", Op::FormatDate, 2, 2}};
        const Function* function = nullptr;
        for (const Function& f : functions) {
            // Function names match without regard to case; no two entries share a name, so at most
            // one matches.
            if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
                function = &f;
        }
        if (!function)
            fail(QStringLiteral("неизвестная функция «%1»").arg(name));
        expect("(");
        std::vector<NodePtr> args;
        if (!isSymbol(")")) {
            args.push_back(parseOr());
            while (isSymbol(",")) {
                advance();
                args.push_back(parseOr());
            }
        }
        expect(")");
        // The count is checked after all arguments are read, so COUNT must take none and IIF
        // exactly three.
        if (int(args.size()) < function->minArgs || int(args.size()) > function->maxArgs)
            fail(QStringLiteral("неверное число аргументов функции %1").arg(name.toUpper()));
        return make(function->op, std::move(args));
    }

    QString m_text;
    int m_pos = 0;
    Token m_token;
    int m_nesting = 0;
};

bool isIntegral(const QVariant& v)
{
    // Bool is included, so truth values do not turn a SUM into a floating-point result.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant& v)
{
    // Anything non-null that is neither a number nor a date; one such value on either side turns +
    // into concatenation.
    return !v.isNull() && !isNumber(v) && !isDate(v);
}

// A number of days to add to a date: none when it is no finite number or lies past any date.
std::optional<qint64> wholeDays(const QVariant& v)
{
    const double n = toNumber(v);
    // Beyond a billion days, or for NaN and infinity, there is no shift and the result is null;
    // otherwise the count rounds half away from zero, so 1.5 days becomes 2.
    if (!std::isfinite(n) || std::abs(n) > 1e9)
        return std::nullopt;
    return qint64(std::llround(n));
}

QVariant dateShifted(const QVariant& date, const QVariant& days, bool back)
{
    const std::optional<qint64> n = wholeDays(days);
    return n ? QVariant(toDate(date).addDays(back ? -*n : *n)) : QVariant();
}

QVariant arithmetic(Op op, const QVariant& a, const QVariant& b)
{
    // The cases are tried in order. A text on either side makes + concatenate, so 'N' + 5 gives
    // "N5". Next, a date with a non-null non-date shifts by days (back for -), and number + date
    // shifts too. Date - date gives the days between, so a date minus the date ten days earlier
    // gives 10.
    if (op == Op::Add && (isText(a) || isText(b)))
        return QString(displayText(a) + displayText(b));
    if (isDate(a) && (op == Op::Add || op == Op::Sub) && !isDate(b) && !b.isNull())
        return dateShifted(a, b, op == Op::Sub);
    if (isDate(b) && op == Op::Add && !isDate(a) && !a.isNull())
        return dateShifted(b, a, false);
    if (isDate(a) && isDate(b) && op == Op::Sub)
        return qlonglong(toDate(b).daysTo(toDate(a)));
    // Two nulls give null; a single null takes part below and counts as 0 on the integer path, so
    // 5 + null gives 5.
    if (a.isNull() && b.isNull())
        return {};
    // Integers stay 64-bit for +, - and *, with a null counting as 0; division always goes to
    // floating point, so 7 / 2 gives 3.5.
    if (op != Op::Div && (isIntegral(a) || a.isNull()) && (isIntegral(b) || b.isNull())) {
        const qlonglong x = a.toLongLong();
        const qlonglong y = b.toLongLong();
        qlonglong r = 0;
        const bool overflow = op == Op::Add ? qAddOverflow(x, y, &r)
            : op == Op::Sub                 ? qSubOverflow(x, y, &r)
                                            : qMulOverflow(x, y, &r);
        // Past 64 bits the result goes on as a floating-point number below.
        if (!overflow)
            return r;
    }
    const double x = toNumber(a);
    const double y = toNumber(b);
    switch (op) {
    case Op::Add:
        return x + y;
    case Op::Sub:
        return x - y;
    case Op::Mul:
        return x * y;
    default:
        // Division by zero gives null rather than infinity.
        return y == 0.0 ? QVariant() : QVariant(x / y);
    }
}

// -1, 0 or 1: numbers as numbers, dates as dates, anything else as text.
int compare(const QVariant& a, const QVariant& b)
{
    // Numbers compare by value even against a null, but two nulls fall through to comparing their
    // display texts, as does a number against a text.
    if ((isNumber(a) || a.isNull()) && (isNumber(b) || b.isNull()) && !(a.isNull() && b.isNull())) {
        const double x = toNumber(a);
        const double y = toNumber(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (isDate(a) && isDate(b)) {
        const QDate x = toDate(a);
        const QDate y = toDate(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Text comparison here is case-sensitive, unlike the collation used for cross-tab headers.
    const int c = QString::compare(displayText(a), displayText(b), Qt::CaseSensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

QVariant evaluateNode(const Expression::Node& node, ExpressionContext& context);

QVariant readName(const Expression::Node& node, ExpressionContext& context)
{
    const ReportData* data = context.data();
    if (data) {
        // The field index is looked up once per ReportData and cached on the node, and is looked
        // up again when another data source is evaluated.
        if (node.cachedData != data) {
            int field = data->fieldIndex(node.name);
            const int dot = node.name.lastIndexOf(QLatin1Char('.'));
            // A qualified name not found whole is tried by its part after the last dot, so
            // Orders.Total can read a field named Total; a name starting with a dot is not split.
            if (field < 0 && dot > 0)
                field = data->fieldIndex(node.name.mid(dot + 1));
            node.cachedData = data;
            node.cachedField = field;
        }
        if (node.cachedField >= 0)
            return data->value(context.row(), node.cachedField);
    }
    // A name that is no field, or any name when there is no data, is read from the context's
    // variables, and an unknown name gives null; a field therefore hides a variable of the same
    // name.
    return context.variable(node.name).value_or(QVariant());
}

QVariant aggregate(const Expression::Node& node, ExpressionContext& context)
{
    const auto [first, last] = context.aggregateRows();
    // COUNT counts the rows of the range without evaluating anything, so rows with null values are
    // counted; an empty or reversed range gives 0.
    if (node.op == Op::Count)
        return qlonglong(std::max(0, last - first));
    // The current row is saved and restored, so a total leaves the context's row where it was for
    // the rest of the expression.
    const int saved = context.row();
    QVariant result;
    double sum = 0.0;
    int counted = 0;
    bool integral = true;
    for (int row = first; row < last; ++row) {
        context.setRow(row);
        const QVariant v = evaluateNode(*node.args[0], context);
        // Nulls are skipped by every other total, so AVG divides by the non-null count: 2, null
        // and 4 give 3.
        if (v.isNull())
            continue;
        if (node.op == Op::Min || node.op == Op::Max) {
            if (result.isNull()
                || (node.op == Op::Min ? compare(v, result) < 0 : compare(v, result) > 0))
                result = v;
            continue;
        }
        integral = integral && isIntegral(v);
        sum += toNumber(v);
        ++counted;
    }
    context.setRow(saved);
    // With no non-null values SUM gives the integer 0, not null; the integer result is used only
    // when every value was integral and the sum lies within the 64-bit range.
    if (node.op == Op::Sum)
        return integral && std::abs(sum) < 9.2e18 ? QVariant(qlonglong(std::llround(sum)))
                                                   : QVariant(sum);
    if (node.op == Op::Avg)
        return counted ? QVariant(sum / counted) : QVariant();
    return result;
}

QVariant evaluateNode(const Expression::Node& node, ExpressionContext& context)
{
    auto arg = [&](int i) { return evaluateNode(*node.args[size_t(i)], context); };
    switch (node.op) {
    case Op::Literal:
        return node.literal;
    case Op::Name:
        return readName(node, context);
    case Op::Neg: {
        const QVariant v = arg(0);
        if (v.isNull())
            return {};
        // The smallest 64-bit integer has no positive counterpart, so it is negated as a
        // floating-point number.
        if (isIntegral(v) && v.toLongLong() != std::numeric_limits<qlonglong>::min())
            return -v.toLongLong();
        return -toNumber(v);
    }
    case Op::Not:
        return !toBool(arg(0));
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
        return arithmetic(node.op, arg(0), arg(1));
    case Op::Eq:
        return compare(arg(0), arg(1)) == 0;
    case Op::Ne:
        return compare(arg(0), arg(1)) != 0;
    case Op::Lt:
        return compare(arg(0), arg(1)) < 0;
    case Op::Gt:
        return compare(arg(0), arg(1)) > 0;
    case Op::Le:
        return compare(arg(0), arg(1)) <= 0;
    case Op::Ge:
        return compare(arg(0), arg(1)) >= 0;
    case Op::And:
        // && and || short-circuit, so the right side is evaluated only when the left does not
        // decide; IIF likewise evaluates only the branch it picks.
        return toBool(arg(0)) && toBool(arg(1));
    case Op::Or:
        return toBool(arg(0)) || toBool(arg(1));
    case Op::Iif:
        return toBool(arg(0)) ? arg(1) : arg(2);
    case Op::Sum:
    case Op::Count:
    case Op::Avg:
    case Op::Min:
    case Op::Max:
        return aggregate(node, context);
    case Op::FormatNumber:
        // The pattern argument is taken as its display text.
        return formatNumber(arg(0), displayText(arg(1)));
    case Op::FormatDate:
        return formatDate(arg(0), displayText(arg(1)));
    }
    return {};
}

} // namespace

// The default expression is a null literal and evaluates to null.
Expression::Expression()
    : m_root(std::make_shared<Node>())
{
}

Expression Expression::parse(const QString& text)
{
    Expression e;
    // Each text gets a fresh Parser; a malformed text throws ExpressionError and yields no
    // Expression.
    e.m_root = Parser(text).parseAll();
    return e;
}

QVariant Expression::evaluate(ExpressionContext& context) const
{
    return evaluateNode(*m_root, context);
}

TextTemplate TextTemplate::parse(const QString& text)
{
    TextTemplate t;
    int pos = 0;
    while (pos < text.size()) {
        // Brackets do not nest, because the first ] after a [ ends the expression. Example:
        // "Total: [SUM(x)] rub" gives the literal "Total: ", the expression SUM(x) and the literal
        // " rub".
        const int open = text.indexOf(QLatin1Char('['), pos);
        if (open < 0) {
            t.m_parts.push_back({false, text.mid(pos), {}});
            break;
        }
        if (open > pos)
            t.m_parts.push_back({false, text.mid(pos, open - pos), {}});
        const int close = text.indexOf(QLatin1Char(']'), open + 1);
        // A [ without a closing ] fails the whole text, while a lone ] outside any expression
        // stays literal text.
        if (close < 0)
            throw ExpressionError(QStringLiteral("Не закрыта скобка «[» в тексте «%1»").arg(text));
        const QString source = text.mid(open + 1, close - open - 1);
        // Expression parts keep their source text in literal, which mentionsOnlyAlone searches.
        t.m_parts.push_back({true, source, Expression::parse(source)});
        pos = close + 1;
    }
    return t;
}

QString TextTemplate::render(ExpressionContext& context) const
{
    QString out;
    for (const Part& part : m_parts)
        out += part.isExpression ? displayText(part.expression.evaluate(context)) : part.literal;
    return out;
}

bool TextTemplate::mentionsOnlyAlone(const QString& name) const
{
    // True when every expression part that mentions name, as a case-insensitive substring, is
    // nothing but that name. For Page, [Page] passes while [Page + 1] and [Pages] fail; literal
    // parts are ignored.
    for (const Part& part : m_parts) {
        if (part.isExpression && part.literal.contains(name, Qt::CaseInsensitive)
            && part.literal.trimmed().compare(name, Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

} // namespace tavun::reporting
