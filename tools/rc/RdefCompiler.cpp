#include "RdefCompiler.h"

#include "InputFile.h"

#include <Message.h>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <new>

namespace rdef {

namespace RF = BPrivate::ResourceFormat;

namespace {

// Values nested deeper than this ((((...)))) are refused: the parser
// recurses once per level.
const int kMaxDepth = 200;

enum class Base {
	kBool,
	kInt8,
	kUInt8,
	kInt16,
	kUInt16,
	kInt32,
	kUInt32,
	kInt64,
	kUInt64,
	kSize,
	kSSize,
	kOff,
	kTime,
	kFloat,
	kDouble,
	kString,
	kRaw,
	kMessage,
	kStruct,
};

struct DataType;

struct TypeField {
	std::string name;
	const DataType* type = nullptr;
	size_t size = 0; // [n]; 0 when the field takes its data's size
	std::vector<uint8> initial;
};

struct DataType {
	std::string name;
	Base base = Base::kRaw;
	type_code code = B_RAW_TYPE;
	int32 defaultId = 1;
	std::string defaultName;
	std::vector<TypeField> fields;
};

struct Value {
	const DataType* type = nullptr;
	std::vector<uint8> bytes;
	// A literal keeps its full value until it is cast or used.
	enum Literal { kNone, kInteger, kFloat } literal = kNone;
	uint64 integer = 0;
	bool negative = false;
	double real = 0;
	// Where the literal was written.
	Position where;
};

// Integer kinds are told by type code: any data with one of these codes.
bool integer_code(type_code code, size_t* size, bool* isSigned)
{
	struct Kind {
		type_code code;
		size_t size;
		bool isSigned;
	};
	static const Kind kKinds[] = {
	    {B_INT8_TYPE, 1, true},    {B_UINT8_TYPE, 1, false},  {B_INT16_TYPE, 2, true},
	    {B_UINT16_TYPE, 2, false}, {B_INT32_TYPE, 4, true},   {B_UINT32_TYPE, 4, false},
	    {B_INT64_TYPE, 8, true},   {B_UINT64_TYPE, 8, false}, {B_OFF_T_TYPE, 8, true},
	    {B_SIZE_T_TYPE, 4, false}, {B_SSIZE_T_TYPE, 4, true}, {B_TIME_TYPE, 4, true},
	};
	for (const Kind& kind : kKinds) {
		if (kind.code == code) {
			if (size != nullptr)
				*size = kind.size;
			if (isSigned != nullptr)
				*isSigned = kind.isSigned;
			return true;
		}
	}
	return false;
}

size_t integer_size(Base base)
{
	switch (base) {
	case Base::kBool:
	case Base::kInt8:
	case Base::kUInt8:
		return 1;
	case Base::kInt16:
	case Base::kUInt16:
		return 2;
	case Base::kInt32:
	case Base::kUInt32:
	case Base::kSize:
	case Base::kSSize:
	case Base::kTime:
	case Base::kFloat:
		return 4;
	case Base::kInt64:
	case Base::kUInt64:
	case Base::kOff:
	case Base::kDouble:
		return 8;
	default:
		return 0;
	}
}

bool is_integer_base(Base base)
{
	return base >= Base::kInt8 && base <= Base::kTime;
}

std::vector<uint8> little_endian(uint64 value, size_t size)
{
	std::vector<uint8> bytes(size);
	for (size_t i = 0; i < size; i++)
		bytes[i] = (uint8)(value >> (8 * i));
	return bytes;
}

template <typename T> std::vector<uint8> bytes_of(T value)
{
	std::vector<uint8> bytes(sizeof(value));
	memcpy(bytes.data(), &value, sizeof(value));
	return bytes;
}

std::vector<uint8> empty_message()
{
	BMessage message((uint32)0);
	std::vector<uint8> bytes((size_t)message.FlattenedSize());
	message.Flatten((char*)bytes.data(), (ssize_t)bytes.size());
	return bytes;
}

// The data types every file knows.
class Builtins {
public:
	static const Builtins& Get()
	{
		static const Builtins builtins;
		return builtins;
	}

	const DataType* Find(const std::string& name) const
	{
		auto found = fTypes.find(name);
		return found == fTypes.end() ? nullptr : found->second.get();
	}
	const DataType* Int32() const { return Find("int32"); }
	const DataType* Float() const { return Find("float"); }
	const DataType* Double() const { return Find("double"); }
	const DataType* Bool() const { return Find("bool"); }
	const DataType* String() const { return Find("string"); }
	const DataType* Raw() const { return Find("raw"); }
	const DataType* Message() const { return fMessage.get(); }

private:
	Builtins()
	{
		struct Simple {
			const char* name;
			Base base;
			type_code code;
		};
		static const Simple kSimple[] = {
		    {"bool", Base::kBool, B_BOOL_TYPE},        {"int8", Base::kInt8, B_INT8_TYPE},
		    {"uint8", Base::kUInt8, B_UINT8_TYPE},     {"int16", Base::kInt16, B_INT16_TYPE},
		    {"uint16", Base::kUInt16, B_UINT16_TYPE},  {"int32", Base::kInt32, B_INT32_TYPE},
		    {"uint32", Base::kUInt32, B_UINT32_TYPE},  {"size_t", Base::kSize, B_SIZE_T_TYPE},
		    {"ssize_t", Base::kSSize, B_SSIZE_T_TYPE}, {"int64", Base::kInt64, B_INT64_TYPE},
		    {"uint64", Base::kUInt64, B_UINT64_TYPE},  {"off_t", Base::kOff, B_OFF_T_TYPE},
		    {"time_t", Base::kTime, B_TIME_TYPE},      {"float", Base::kFloat, B_FLOAT_TYPE},
		    {"double", Base::kDouble, B_DOUBLE_TYPE},  {"string", Base::kString, B_STRING_TYPE},
		    {"raw", Base::kRaw, B_RAW_TYPE},           {"buffer", Base::kRaw, B_RAW_TYPE},
		};
		for (const Simple& simple : kSimple) {
			auto type = std::make_unique<DataType>();
			type->name = simple.name;
			type->base = simple.base;
			type->code = simple.code;
			fTypes[simple.name] = std::move(type);
		}
		// "message" is a keyword, so it is no type name of its own.
		fMessage = std::make_unique<DataType>();
		fMessage->name = "message";
		fMessage->base = Base::kMessage;
		fMessage->code = B_MESSAGE_TYPE;

		const DataType* f = Find("float");
		const DataType* u8 = Find("uint8");
		const DataType* u32 = Find("uint32");
		const DataType* s = Find("string");
		const DataType* raw = Raw();
		Struct("point", B_POINT_TYPE, 1, "", {{"x", f, 0}, {"y", f, 0}});
		Struct("rect", B_RECT_TYPE, 1, "",
		       {{"left", f, 0}, {"top", f, 0}, {"right", f, 0}, {"bottom", f, 0}});
		DataType* color =
		    Struct("rgb_color", B_RGB_COLOR_TYPE, 1, "",
		           {{"red", u8, 0}, {"green", u8, 0}, {"blue", u8, 0}, {"alpha", u8, 0}});
		color->fields[3].initial = {0xFF};
		Struct("app_signature", 'MIMS', 1, "BEOS:APP_SIG", {{"signature", s, 0}});
		Struct("app_name_catalog_entry", B_STRING_TYPE, 1, "SYS:NAME", {{"catalog_entry", s, 0}});
		Struct("app_flags", 'APPF', 1, "BEOS:APP_FLAGS", {{"flags", u32, 0}});
		Struct("app_version", 'APPV', 1, "BEOS:APP_VERSION",
		       {{"major", u32, 0},
		        {"middle", u32, 0},
		        {"minor", u32, 0},
		        {"variety", u32, 0},
		        {"internal", u32, 0},
		        {"short_info", s, 64},
		        {"long_info", s, 256}});
		Struct("large_icon", 'ICON', 101, "BEOS:L:STD_ICON", {{"icon", raw, 1024}});
		Struct("mini_icon", 'MICN', 101, "BEOS:M:STD_ICON", {{"icon", raw, 256}});
		Struct("vector_icon", 'VICN', 101, "BEOS:ICON", {{"icon", raw, 0}});
		Struct("png_icon", 'PNG ', 101, "BEOS:ICON", {{"icon", raw, 0}});
		Struct("file_types", B_MESSAGE_TYPE, 1, "BEOS:FILE_TYPES", {{"types", Message(), 0}});
	}

	struct FieldDecl {
		const char* name;
		const DataType* type;
		size_t size;
	};

	DataType* Struct(const char* name, type_code code, int32 id, const char* resourceName,
	                 std::initializer_list<FieldDecl> fields)
	{
		auto type = std::make_unique<DataType>();
		type->name = name;
		type->base = Base::kStruct;
		type->code = code;
		type->defaultId = id;
		type->defaultName = resourceName;
		for (const FieldDecl& decl : fields) {
			TypeField field;
			field.name = decl.name;
			field.type = decl.type;
			field.size = decl.size;
			switch (decl.type->base) {
			case Base::kString:
				field.initial = {0};
				break;
			case Base::kMessage:
				field.initial = empty_message();
				break;
			case Base::kRaw:
				break;
			default:
				field.initial.assign(integer_size(decl.type->base), 0);
			}
			if (field.size != 0)
				field.initial.resize(field.size, 0);
			type->fields.push_back(std::move(field));
		}
		DataType* raw = type.get();
		fTypes[name] = std::move(type);
		return raw;
	}

	std::map<std::string, std::unique_ptr<DataType>> fTypes;
	std::unique_ptr<DataType> fMessage;
};

struct Constant {
	const char* name;
	int32 value;
};

const Constant kConstants[] = {
    {"B_SINGLE_LAUNCH", 0},      {"B_MULTIPLE_LAUNCH", 1}, {"B_EXCLUSIVE_LAUNCH", 2},
    {"B_BACKGROUND_APP", 4},     {"B_ARGV_ONLY", 8},       {"B_APPV_DEVELOPMENT", 0},
    {"B_APPV_ALPHA", 1},         {"B_APPV_BETA", 2},       {"B_APPV_GAMMA", 3},
    {"B_APPV_GOLDEN_MASTER", 4}, {"B_APPV_FINAL", 5},
};

bool is_keyword(const std::string& word)
{
	static const char* const kKeywords[] = {"enum",    "resource", "type", "array", "message",
	                                        "archive", "import",   "true", "false"};
	for (const char* keyword : kKeywords) {
		if (word == keyword)
			return true;
	}
	return false;
}

std::string code_text(type_code code)
{
	std::string text = "'";
	for (int shift = 24; shift >= 0; shift -= 8)
		text += (char)((code >> shift) & 0xFF);
	return quoted(text + "'");
}

} // namespace

// #pragma mark - Parser

class RdefCompiler::Parser {
public:
	Parser(const Options& options, const std::vector<RF::ResourceItem>& earlier)
	    : fOptions(options), fEarlier(earlier),
	      fLexer(options.includeFolders,
	             options.reader ? options.reader : FileReader(find_and_read))
	{
	}

	void Run(const std::string& path, const std::string& text);
	std::vector<RF::ResourceItem>& Items() { return fItems; }

private:
	struct ResourceLabel {
		bool hasId = false;
		int32 id = 0;
		bool hasName = false;
		std::string name;
		std::string symbol;
	};

	struct Item {
		bool named = false;
		std::string name;
		Position where;
		Value value;
	};

	// Tokens
	const Token& Peek(size_t ahead = 0);
	Token Next();
	Token Expect(char punctuation, const char* context);
	Token ExpectKind(TokenKind kind, const char* what);
	std::string ExpectName(const char* what);
	[[noreturn]] void Unexpected(const Token& token, const std::string& wanted);

	// Statements
	void Enum();
	void TypeDefinition();
	void Resource();
	ResourceLabel ParseResourceLabel();
	int32 PlainInteger();

	// Values
	bool StartsExpression(const Token& token) const;
	bool AtCast();
	const DataType* CastType();
	const DataType* DataTypeNamed(const Token& token);
	Value Expression(int level = 0);
	Value Unary();
	Value Primary();
	Value Atom();
	Value Typed(const Token& name);
	Value Array();
	Value Import();
	Value MessageValue();
	Value Archive();
	void MessageFields(BMessage* message);
	void AddField(BMessage* message, const std::string& name, type_code code, const Value& value,
	              const Position& where);
	Value Flattened(const BMessage& message, const Position& where);

	// Data
	Value Cast(const Value& value, const DataType* type, const Position& where);
	Value Materialized(const Value& value) const;
	int32 Int32Of(const Value& value, const Position& where);
	// An operand of an arithmetic expression: a literal at its own value,
	// refused unless 32 bits hold it; anything else as Int32Of.
	int64 OperandOf(const Value& value, const Position& where);
	// Refuses a literal no 64-bit integer or double holds.
	void CheckLiteral(const Token& token) const;
	Value Int32Value(int32 value) const;
	Value DefaultOf(const DataType* type) const;
	Value Build(const DataType* type, std::vector<Item>& items, const Position& where);
	std::vector<uint8> Fit(const Value& value, const TypeField& field, const Position& where);
	void CheckSize(size_t size, const Position& where) const;
	const DataType* FindType(const std::string& name) const;

	const Options& fOptions;
	const std::vector<RF::ResourceItem>& fEarlier;
	RdefLexer fLexer;
	std::deque<Token> fAhead;
	int fDepth = 0;
	std::map<std::string, int32> fSymbols;
	std::map<std::string, std::unique_ptr<DataType>> fTypes;
	std::vector<RF::ResourceItem> fItems;
	size_t fTotal = 0;
};

const Token& RdefCompiler::Parser::Peek(size_t ahead)
{
	while (fAhead.size() <= ahead)
		fAhead.push_back(fLexer.Next());
	return fAhead[ahead];
}

Token RdefCompiler::Parser::Next()
{
	Peek();
	Token token = std::move(fAhead.front());
	fAhead.pop_front();
	return token;
}

void RdefCompiler::Parser::Unexpected(const Token& token, const std::string& wanted)
{
	std::string found;
	switch (token.kind) {
	case TokenKind::kEnd:
		found = "the end of the file";
		break;
	case TokenKind::kString:
		found = "a string";
		break;
	case TokenKind::kRaw:
		found = "raw data";
		break;
	case TokenKind::kTypeCode:
		found = "a type code";
		break;
	case TokenKind::kInteger:
	case TokenKind::kFloat:
		found =
		    "the number " + quoted(token.text.empty() ? std::to_string(token.integer) : token.text);
		break;
	default:
		found = "'" + quoted(token.text) + "'";
	}
	fail(token.where, "syntax error: expected " + wanted + ", found " + found);
}

Token RdefCompiler::Parser::Expect(char punctuation, const char* context)
{
	if (!Peek().Is(punctuation))
		Unexpected(Peek(), std::string("'") + punctuation + "' " + context);
	return Next();
}

Token RdefCompiler::Parser::ExpectKind(TokenKind kind, const char* what)
{
	if (Peek().kind != kind)
		Unexpected(Peek(), what);
	return Next();
}

std::string RdefCompiler::Parser::ExpectName(const char* what)
{
	const Token& token = Peek();
	if (token.kind != TokenKind::kIdentifier || is_keyword(token.text))
		Unexpected(token, what);
	return Next().text;
}

void RdefCompiler::Parser::Run(const std::string& path, const std::string& text)
{
	fLexer.Open(path, text);
	while (true) {
		const Token& token = Peek();
		if (token.kind == TokenKind::kEnd)
			break;
		if (token.IsWord("enum"))
			Enum();
		else if (token.IsWord("type"))
			TypeDefinition();
		else if (token.IsWord("resource"))
			Resource();
		else
			Unexpected(token, "enum, type or resource");
	}
}

int32 RdefCompiler::Parser::PlainInteger()
{
	// [-] INTEGER: no expression.
	bool negative = false;
	if (Peek().Is('-')) {
		Next();
		negative = true;
	}
	const Token number = ExpectKind(TokenKind::kInteger, "an integer");
	return (int32)(uint32)(negative ? 0 - number.integer : number.integer);
}

void RdefCompiler::Parser::Enum()
{
	Next();
	Expect('{', "after enum");
	int32 next = 0;
	while (!Peek().Is('}')) {
		const Token name = Peek();
		const std::string symbol = ExpectName("a symbol or '}'");
		if (Peek().Is('=')) {
			Next();
			next = PlainInteger();
		}
		if (!fSymbols.emplace(symbol, next).second)
			fail(name.where, "duplicate symbol '" + symbol + "'");
		next = (int32)((uint32)next + 1);
		if (!Peek().Is(','))
			break;
		Next();
	}
	Expect('}', "to end the enum");
	Expect(';', "after the enum");
}

RdefCompiler::Parser::ResourceLabel RdefCompiler::Parser::ParseResourceLabel()
{
	ResourceLabel label;
	Expect('(', "");
	const Token& token = Peek();
	if (token.Is(')')) {
		Next();
		return label;
	}
	if (token.kind == TokenKind::kString) {
		label.hasName = true;
		label.name = Next().text;
	} else {
		if (token.kind == TokenKind::kIdentifier && !is_keyword(token.text)) {
			const Token name = Next();
			auto found = fSymbols.find(name.text);
			if (found == fSymbols.end())
				fail(name.where, "unknown symbol '" + quoted(name.text) + "'");
			label.id = found->second;
			label.symbol = name.text;
		} else if (token.kind == TokenKind::kInteger || token.Is('-'))
			label.id = PlainInteger();
		else
			Unexpected(token, "an id, a symbol or a name");
		label.hasId = true;
		if (Peek().Is(',')) {
			Next();
			label.hasName = true;
			label.name = ExpectKind(TokenKind::kString, "a quoted name").text;
		}
	}
	Expect(')', "to end the id");
	// A name ends at its first NUL.
	if (label.hasName)
		label.name = label.name.c_str();
	return label;
}

const DataType* RdefCompiler::Parser::FindType(const std::string& name) const
{
	auto found = fTypes.find(name);
	if (found != fTypes.end())
		return found->second.get();
	return Builtins::Get().Find(name);
}

// The dtype of a cast, a type field or a message field.
const DataType* RdefCompiler::Parser::DataTypeNamed(const Token& token)
{
	if (token.IsWord("array"))
		return Builtins::Get().Raw();
	if (token.IsWord("message"))
		return Builtins::Get().Message();
	if (token.IsWord("archive")) {
		ExpectName("the archive's class name");
		return Builtins::Get().Message();
	}
	const DataType* type = FindType(token.text);
	if (type == nullptr)
		fail(token.where, "unknown type '" + quoted(token.text) + "'");
	return type;
}

void RdefCompiler::Parser::TypeDefinition()
{
	Next();
	ResourceLabel label;
	if (Peek().Is('('))
		label = ParseResourceLabel();
	type_code code = B_RAW_TYPE;
	if (Peek().kind == TokenKind::kTypeCode)
		code = (type_code)Next().integer;
	const Token nameToken = Peek();
	const std::string name = ExpectName("the type's name");
	if (FindType(name) != nullptr)
		fail(nameToken.where, "duplicate type '" + name + "'");

	auto type = std::make_unique<DataType>();
	type->name = name;
	type->base = Base::kStruct;
	type->code = code;
	if (label.hasId)
		type->defaultId = label.id;
	if (label.hasName)
		type->defaultName = label.name;

	Expect('{', "after the type's name");
	while (true) {
		const Token dtype = Peek();
		if (dtype.kind != TokenKind::kIdentifier || dtype.IsWord("true") || dtype.IsWord("false") ||
		    dtype.IsWord("enum") || dtype.IsWord("resource") || dtype.IsWord("type") ||
		    dtype.IsWord("import"))
			Unexpected(dtype, "a field's data type");
		Next();
		TypeField field;
		field.type = DataTypeNamed(dtype);
		const Token fieldName = Peek();
		field.name = ExpectName("the field's name");
		for (const TypeField& other : type->fields) {
			if (other.name == field.name)
				fail(fieldName.where, "duplicate field '" + field.name + "'");
		}
		if (Peek().Is('[')) {
			Next();
			const Token size = ExpectKind(TokenKind::kInteger, "the field's size in bytes");
			if (size.integer == 0)
				fail(size.where, "a field's size cannot be [0]");
			CheckSize(size.integer > SIZE_MAX ? SIZE_MAX : (size_t)size.integer, size.where);
			field.size = (size_t)size.integer;
			Expect(']', "after the field's size");
		}
		Value initial = DefaultOf(field.type);
		if (Peek().Is('=')) {
			const Position where = Next().where;
			initial = Cast(Expression(), field.type, where);
		}
		field.initial = Fit(initial, field, fieldName.where);
		type->fields.push_back(std::move(field));
		if (!Peek().Is(','))
			break;
		Next();
	}
	Expect('}', "to end the type");
	Expect(';', "after the type");
	fTypes[name] = std::move(type);
}

void RdefCompiler::Parser::Resource()
{
	const Position where = Next().where;
	ResourceLabel label;
	if (Peek().Is('('))
		label = ParseResourceLabel();
	bool hasCode = false;
	type_code code = 0;
	if (Peek().kind == TokenKind::kTypeCode) {
		hasCode = true;
		code = (type_code)Next().integer;
	} else if (Peek().Is('(') && Peek(1).kind == TokenKind::kTypeCode && Peek(2).Is(')')) {
		Next();
		hasCode = true;
		code = (type_code)Next().integer;
		Next();
	}
	const Value value = Materialized(Expression());
	Expect(';', "after the resource");

	RF::ResourceItem item;
	item.type = hasCode ? code : value.type->code;
	item.id = label.hasId ? label.id : value.type->defaultId;
	if (label.hasName)
		item.name = label.name;
	else if (!label.symbol.empty() && fOptions.autoNames)
		item.name = label.symbol;
	else
		item.name = value.type->defaultName;
	item.data = value.bytes;

	fTotal += item.data.size();
	CheckSize(fTotal, where);
	auto same = [&](const RF::ResourceItem& other) {
		return other.type == item.type && other.id == item.id;
	};
	for (RF::ResourceItem& other : fItems) {
		if (same(other)) {
			if (!fOptions.merge)
				fail(where,
				     "duplicate resource " + code_text(item.type) + " " + std::to_string(item.id));
			other = std::move(item);
			return;
		}
	}
	if (!fOptions.merge) {
		for (const RF::ResourceItem& other : fEarlier) {
			if (same(other))
				fail(where, "duplicate resource " + code_text(item.type) + " " +
				                std::to_string(item.id) + " (defined by an earlier file)");
		}
	}
	fItems.push_back(std::move(item));
}

// #pragma mark - Expressions

bool RdefCompiler::Parser::StartsExpression(const Token& token) const
{
	switch (token.kind) {
	case TokenKind::kInteger:
	case TokenKind::kFloat:
	case TokenKind::kString:
	case TokenKind::kRaw:
		return true;
	case TokenKind::kIdentifier:
		return !token.IsWord("enum") && !token.IsWord("resource") && !token.IsWord("type");
	case TokenKind::kPunctuation:
		return token.Is('(') || token.Is('-') || token.Is('~');
	default:
		return false;
	}
}

Value RdefCompiler::Parser::Expression(int level)
{
	// Loosest first: | ^ & + - * / %, all left-associative.
	static const char* const kLevels[] = {"|", "^", "&", "+-", "*/%"};
	if (level == 5)
		return Unary();
	if (++fDepth > kMaxDepth)
		fail(Peek().where, "expression nested too deeply");
	Value left = Expression(level + 1);
	while (Peek().kind == TokenKind::kPunctuation && strchr(kLevels[level], Peek().text[0])) {
		const Token op = Next();
		const Value right = Expression(level + 1);
		const int64 wideA = OperandOf(left, op.where);
		const int64 wideB = OperandOf(right, op.where);
		const uint32 a = (uint32)wideA;
		const uint32 b = (uint32)wideB;
		uint32 result = 0;
		// Sums, differences and products are exact: one that no 32 bits
		// hold (signed or not) is refused, as a compiler refuses an
		// overflowing constant, rather than wrapped.
		__int128 exact = 0;
		switch (op.text[0]) {
		case '|':
			result = a | b;
			break;
		case '^':
			result = a ^ b;
			break;
		case '&':
			result = a & b;
			break;
		case '+':
		case '-':
		case '*':
			exact = op.text[0] == '+'   ? (__int128)wideA + wideB
			        : op.text[0] == '-' ? (__int128)wideA - wideB
			                            : (__int128)wideA * wideB;
			if (exact < INT32_MIN || exact > UINT32_MAX)
				fail(op.where, "the constant expression's result does not fit in 32 bits");
			result = (uint32)(uint64)(int64)exact;
			break;
		default:
			if (b == 0)
				fail(op.where, "division by zero");
			if ((int32)a == INT32_MIN && (int32)b == -1)
				result = op.text[0] == '/' ? a : 0;
			else if (op.text[0] == '/')
				result = (uint32)((int32)a / (int32)b);
			else
				result = (uint32)((int32)a % (int32)b);
		}
		left = Int32Value((int32)result);
	}
	fDepth--;
	return left;
}

Value RdefCompiler::Parser::Unary()
{
	if (Peek().Is('~')) {
		const Position where = Next().where;
		if (++fDepth > kMaxDepth)
			fail(where, "expression nested too deeply");
		const Value operand = Unary();
		fDepth--;
		return Int32Value(~Int32Of(operand, where));
	}
	return Primary();
}

bool RdefCompiler::Parser::AtCast()
{
	if (!Peek().Is('('))
		return false;
	const Token& inside = Peek(1);
	if (inside.kind != TokenKind::kIdentifier)
		return false;
	if (inside.IsWord("archive"))
		return Peek(2).kind == TokenKind::kIdentifier && Peek(3).Is(')');
	if (is_keyword(inside.text) && !inside.IsWord("array") && !inside.IsWord("message"))
		return false;
	return Peek(2).Is(')');
}

const DataType* RdefCompiler::Parser::CastType()
{
	Next();
	const Token name = Next();
	const DataType* type = DataTypeNamed(name);
	Expect(')', "to end the cast");
	return type;
}

Value RdefCompiler::Parser::Primary()
{
	if (++fDepth > kMaxDepth)
		fail(Peek().where, "expression nested too deeply");
	Value value;
	if (AtCast()) {
		const Position where = Peek().where;
		const DataType* type = CastType();
		if (AtCast())
			fail(Peek().where, "a cast cannot be cast again");
		if (Peek().Is('~'))
			fail(Peek().where, "a cast takes a value, not '~'");
		value = Cast(Atom(), type, where);
	} else
		value = Atom();
	fDepth--;
	return value;
}

Value RdefCompiler::Parser::Atom()
{
	const Builtins& builtins = Builtins::Get();
	const Token& token = Peek();
	Value value;
	if (token.Is('(')) {
		// (expr): a literal inside is used at its own size.
		Next();
		value = Materialized(Expression());
		Expect(')', "to close the parenthesis");
		return value;
	}
	if (token.Is('-')) {
		Next();
		const Token number = Next();
		CheckLiteral(number);
		value.where = number.where;
		if (number.kind == TokenKind::kInteger) {
			value.type = builtins.Int32();
			value.literal = Value::kInteger;
			value.integer = 0 - number.integer;
			value.negative = number.integer != 0;
		} else if (number.kind == TokenKind::kFloat) {
			value.type = builtins.Float();
			value.literal = Value::kFloat;
			value.real = -number.real;
		} else
			Unexpected(number, "a number after '-'");
		return value;
	}
	switch (token.kind) {
	case TokenKind::kInteger:
		CheckLiteral(token);
		value.type = builtins.Int32();
		value.literal = Value::kInteger;
		value.where = token.where;
		value.integer = Next().integer;
		return value;
	case TokenKind::kFloat:
		CheckLiteral(token);
		value.type = builtins.Float();
		value.literal = Value::kFloat;
		value.where = token.where;
		value.real = Next().real;
		return value;
	case TokenKind::kString: {
		value.type = builtins.String();
		const std::string text = Next().text;
		value.bytes.assign(text.begin(), text.end());
		return value;
	}
	case TokenKind::kRaw: {
		value.type = builtins.Raw();
		const std::string text = Next().text;
		value.bytes.assign(text.begin(), text.end());
		return value;
	}
	case TokenKind::kIdentifier:
		if (token.IsWord("true") || token.IsWord("false")) {
			value.type = builtins.Bool();
			value.bytes = {(uint8)(Next().text == "true" ? 1 : 0)};
			return value;
		}
		if (token.IsWord("array"))
			return Array();
		if (token.IsWord("import"))
			return Import();
		if (token.IsWord("message"))
			return MessageValue();
		if (token.IsWord("archive"))
			return Archive();
		if (!is_keyword(token.text))
			return Typed(Next());
		break;
	default:
		break;
	}
	Unexpected(token, "a value");
}

Value RdefCompiler::Parser::Typed(const Token& name)
{
	const DataType* type = FindType(name.text);
	if (type == nullptr) {
		for (const Constant& constant : kConstants) {
			if (name.text == constant.name)
				return Int32Value(constant.value);
		}
		if (StartsExpression(Peek()) || Peek().Is('{'))
			fail(name.where, "unknown type '" + quoted(name.text) + "'");
		fail(name.where, "unknown define '" + quoted(name.text) + "'");
	}
	std::vector<Item> items;
	if (Peek().Is('{')) {
		Next();
		while (!Peek().Is('}')) {
			Item item;
			item.where = Peek().where;
			if (Peek().kind == TokenKind::kIdentifier && !is_keyword(Peek().text) &&
			    Peek(1).Is('=')) {
				item.named = true;
				item.name = Next().text;
				Next();
			}
			item.value = Expression();
			items.push_back(std::move(item));
			if (!Peek().Is(','))
				break;
			Next();
			if (Peek().Is('}'))
				Unexpected(Peek(), "a value after ','");
		}
		Expect('}', "to end the value");
	} else if (StartsExpression(Peek())) {
		Item item;
		item.where = Peek().where;
		item.value = Expression();
		items.push_back(std::move(item));
	}
	return Build(type, items, name.where);
}

Value RdefCompiler::Parser::Array()
{
	const Position where = Next().where;
	if (Peek().IsWord("import"))
		return Import();
	Value value;
	value.type = Builtins::Get().Raw();
	if (!Peek().Is('{'))
		return value;
	Next();
	while (!Peek().Is('}')) {
		const Value element = Materialized(Expression());
		value.bytes.insert(value.bytes.end(), element.bytes.begin(), element.bytes.end());
		CheckSize(value.bytes.size(), where);
		if (!Peek().Is(','))
			break;
		Next();
		if (Peek().Is('}'))
			Unexpected(Peek(), "a value after ','");
	}
	Expect('}', "to end the array");
	return value;
}

Value RdefCompiler::Parser::Import()
{
	const Position where = Next().where;
	const Token name = ExpectKind(TokenKind::kString, "a quoted file name after import");
	const std::string file = name.text.c_str();
	std::string path, contents, why;
	if (!fLexer.Reader()(file, fLexer.SearchFolders(), &path, &contents, &why))
		fail(name.where, "import \"" + quoted(file) + "\": " + why);
	CheckSize(contents.size(), where);
	Value value;
	value.type = Builtins::Get().Raw();
	value.bytes.assign(contents.begin(), contents.end());
	return value;
}

Value RdefCompiler::Parser::MessageValue()
{
	const Position where = Next().where;
	int32 what = 0;
	if (Peek().Is('(')) {
		Next();
		what = PlainInteger();
		Expect(')', "after the message's what");
	}
	BMessage message((uint32)what);
	if (Peek().Is('{')) {
		Next();
		if (!Peek().Is('}'))
			MessageFields(&message);
		Expect('}', "to end the message");
	}
	return Flattened(message, where);
}

Value RdefCompiler::Parser::Archive()
{
	const Position where = Next().where;
	int32 what = 0;
	bool hasAddOn = false;
	std::string addOn;
	if (Peek().Is('(')) {
		Next();
		if (Peek().kind == TokenKind::kString) {
			hasAddOn = true;
			addOn = Next().text;
			if (Peek().Is(',')) {
				Next();
				what = PlainInteger();
			}
		} else if (Peek().Is(',')) {
			Next();
			what = PlainInteger();
		} else
			Unexpected(Peek(), "the add-on's name or ', what'");
		Expect(')', "after the archive's add-on and what");
	}
	const std::string className = ExpectName("the archive's class name");
	BMessage message((uint32)what);
	Expect('{', "after the archive's class name");
	MessageFields(&message);
	Expect('}', "to end the archive");
	Value name;
	name.type = Builtins::Get().String();
	name.bytes.assign(className.begin(), className.end());
	name.bytes.push_back(0);
	AddField(&message, "class", B_STRING_TYPE, name, where);
	if (hasAddOn) {
		Value addOnValue;
		addOnValue.type = name.type;
		addOnValue.bytes.assign(addOn.begin(), addOn.end());
		AddField(&message, "add_on", B_STRING_TYPE, addOnValue, where);
	}
	return Flattened(message, where);
}

void RdefCompiler::Parser::MessageFields(BMessage* message)
{
	while (true) {
		const Position where = Peek().where;
		bool hasCode = false;
		type_code code = 0;
		if (Peek().kind == TokenKind::kTypeCode) {
			hasCode = true;
			code = (type_code)Next().integer;
		}
		const DataType* dtype = nullptr;
		if (Peek().kind == TokenKind::kIdentifier) {
			const Token name = Peek();
			if (!name.IsWord("array") && !name.IsWord("message") && !name.IsWord("archive") &&
			    is_keyword(name.text))
				Unexpected(name, "a field's data type or name");
			Next();
			dtype = DataTypeNamed(name);
		}
		const Token name = ExpectKind(TokenKind::kString, "the field's quoted name");
		Expect('=', "after the field's name");
		const Position valueWhere = Peek().where;
		Value value = Expression();
		if (dtype != nullptr)
			value = Cast(value, dtype, valueWhere);
		value = Materialized(value);
		AddField(message, name.text.c_str(), hasCode ? code : value.type->code, value, where);
		if (!Peek().Is(','))
			return;
		Next();
	}
}

void RdefCompiler::Parser::AddField(BMessage* message, const std::string& name, type_code code,
                                    const Value& value, const Position& where)
{
	if (name.size() > B_FIELD_NAME_LENGTH)
		fail(where, "a field name has at most 255 bytes");
	type_code existing = 0;
	if (message->GetInfo(name.c_str(), &existing) == B_OK && existing != code)
		fail(where, "type conflict in field \"" + quoted(name) + "\"");
	// Every item is added as one of a variable-size field, as the
	// platform's compiler does.
	const status_t status = message->AddData(name.c_str(), code, value.bytes.data(),
	                                         (ssize_t)value.bytes.size(), false);
	if (status != B_OK)
		fail(where, "cannot add the field \"" + quoted(name) + "\" of type " + code_text(code));
}

Value RdefCompiler::Parser::Flattened(const BMessage& message, const Position& where)
{
	Value value;
	value.type = Builtins::Get().Message();
	const ssize_t size = message.FlattenedSize();
	if (size < 0)
		fail(where, "the message cannot be flattened");
	CheckSize((size_t)size, where);
	value.bytes.resize((size_t)size);
	if (message.Flatten((char*)value.bytes.data(), size) != B_OK)
		fail(where, "the message cannot be flattened");
	return value;
}

// #pragma mark - Data

void RdefCompiler::Parser::CheckSize(size_t size, const Position& where) const
{
	if (size > fOptions.maxBytes)
		fail(where, "data too large (more than " + std::to_string(fOptions.maxBytes) + " bytes)");
}

Value RdefCompiler::Parser::Int32Value(int32 number) const
{
	Value value;
	value.type = Builtins::Get().Int32();
	value.bytes = little_endian((uint32)number, 4);
	return value;
}

Value RdefCompiler::Parser::Materialized(const Value& value) const
{
	if (value.literal == Value::kInteger)
		return Int32Value((int32)(uint32)value.integer);
	if (value.literal == Value::kFloat) {
		Value real;
		real.type = Builtins::Get().Float();
		real.bytes = bytes_of((float)value.real);
		return real;
	}
	return value;
}

void RdefCompiler::Parser::CheckLiteral(const Token& token) const
{
	if (!token.outOfRange)
		return;
	fail(token.where, token.kind == TokenKind::kFloat
	                      ? "floating constant " + token.text + " is out of range"
	                      : "integer constant " + token.text + " is too large (more than 64 bits)");
}

int64 RdefCompiler::Parser::OperandOf(const Value& value, const Position& where)
{
	if (value.literal != Value::kInteger)
		return Int32Of(value, where);
	// A negative literal holds 0 - its magnitude.
	const uint64 magnitude = value.negative ? 0 - value.integer : value.integer;
	if (magnitude > (value.negative ? (uint64)1 << 31 : (uint64)UINT32_MAX))
		fail(value.where, "integer constant does not fit in the 32 bits of an expression");
	return value.negative ? -(int64)magnitude : (int64)magnitude;
}

int32 RdefCompiler::Parser::Int32Of(const Value& value, const Position& where)
{
	if (value.literal == Value::kInteger)
		return (int32)(uint32)value.integer;
	size_t size = 0;
	bool isSigned = false;
	if (value.literal != Value::kNone || !integer_code(value.type->code, &size, &isSigned))
		fail(where, "cannot cast " + value.type->name + " to an integer");
	uint64 number = 0;
	const size_t length = value.bytes.size() < 8 ? value.bytes.size() : 8;
	for (size_t i = 0; i < length; i++)
		number |= (uint64)value.bytes[i] << (8 * i);
	if (isSigned && length > 0 && length < 8 && (value.bytes[length - 1] & 0x80))
		number |= ~0ULL << (8 * length);
	return (int32)(uint32)number;
}

Value RdefCompiler::Parser::Cast(const Value& value, const DataType* type, const Position& where)
{
	const Builtins& builtins = Builtins::Get();
	Value result;
	result.type = type;
	if (is_integer_base(type->base) || type->base == Base::kFloat || type->base == Base::kDouble) {
		// The source as a 64-bit integer or a double.
		bool isReal = false;
		double real = 0;
		uint64 number = 0;
		bool isSigned = true;
		size_t size = 0;
		if (value.literal == Value::kInteger) {
			number = value.integer;
			isSigned = value.negative;
		} else if (value.literal == Value::kFloat) {
			isReal = true;
			real = value.real;
		} else if (value.type->base == Base::kFloat && value.bytes.size() == 4) {
			float f;
			memcpy(&f, value.bytes.data(), 4);
			isReal = true;
			real = f;
		} else if (value.type->base == Base::kDouble && value.bytes.size() == 8) {
			isReal = true;
			memcpy(&real, value.bytes.data(), 8);
		} else if (integer_code(value.type->code, &size, &isSigned)) {
			const size_t length = value.bytes.size() < 8 ? value.bytes.size() : 8;
			for (size_t i = 0; i < length; i++)
				number |= (uint64)value.bytes[i] << (8 * i);
			// Signed sources widen with their sign.
			if (isSigned && length > 0 && length < 8 && (value.bytes[length - 1] & 0x80))
				number |= ~0ULL << (8 * length);
		} else
			fail(where, "cannot cast " + value.type->name + " to " + type->name);
		if (type->base == Base::kFloat || type->base == Base::kDouble) {
			if (!isReal)
				real = isSigned ? (double)(int64)number : (double)number;
			result.bytes = type->base == Base::kFloat ? bytes_of((float)real) : bytes_of(real);
		} else {
			if (isReal)
				fail(where, "cannot cast a floating-point value to " + type->name);
			result.bytes = little_endian(number, integer_size(type->base));
		}
		return result;
	}
	if (type->base == Base::kRaw) {
		// The bytes stay; literals give their full 64-bit or double form.
		if (value.literal == Value::kInteger)
			result.bytes = little_endian(value.integer, 8);
		else if (value.literal == Value::kFloat)
			result.bytes = bytes_of(value.real);
		else
			result.bytes = value.bytes;
		result.type = builtins.Raw();
		return result;
	}
	const Value plain = Materialized(value);
	if (plain.type != type)
		fail(where, "cannot cast " + plain.type->name + " to " + type->name);
	return plain;
}

Value RdefCompiler::Parser::DefaultOf(const DataType* type) const
{
	Value value;
	value.type = type;
	switch (type->base) {
	case Base::kString:
		value.bytes = {0};
		break;
	case Base::kRaw:
		break;
	case Base::kMessage:
		value.bytes = empty_message();
		break;
	case Base::kStruct:
		for (const TypeField& field : type->fields)
			value.bytes.insert(value.bytes.end(), field.initial.begin(), field.initial.end());
		break;
	default:
		value.bytes.assign(integer_size(type->base), 0);
	}
	return value;
}

std::vector<uint8> RdefCompiler::Parser::Fit(const Value& value, const TypeField& field,
                                             const Position& where)
{
	std::vector<uint8> bytes = Materialized(value).bytes;
	if (field.size != 0 && bytes.size() != field.size) {
		CheckSize(field.size, where);
		bytes.resize(field.size, 0);
		// A string cut or padded to its size still ends with a NUL.
		if (field.type->base == Base::kString)
			bytes.back() = 0;
	}
	return bytes;
}

Value RdefCompiler::Parser::Build(const DataType* type, std::vector<Item>& items,
                                  const Position& where)
{
	if (type->base != Base::kStruct) {
		// A plain type given a value: the value cast to it.
		if (items.empty())
			return DefaultOf(type);
		if (items.size() > 1 || items[0].named)
			fail(items[items.size() > 1 ? 1 : 0].where, "too many fields for " + type->name);
		return Cast(items[0].value, type, items[0].where);
	}
	std::vector<std::vector<uint8>> values;
	std::vector<bool> filled(type->fields.size(), false);
	for (const TypeField& field : type->fields)
		values.push_back(field.initial);
	for (Item& item : items) {
		size_t index = 0;
		if (item.named) {
			while (index < type->fields.size() && type->fields[index].name != item.name)
				index++;
			if (index == type->fields.size())
				fail(item.where, "unknown field '" + quoted(item.name) + "' in " + type->name);
		} else {
			while (index < type->fields.size() && filled[index])
				index++;
			if (index == type->fields.size())
				fail(item.where, "too many fields for " + type->name);
		}
		const TypeField& field = type->fields[index];
		values[index] = Fit(Cast(item.value, field.type, item.where), field, item.where);
		filled[index] = true;
	}
	Value value;
	value.type = type;
	for (const std::vector<uint8>& bytes : values) {
		value.bytes.insert(value.bytes.end(), bytes.begin(), bytes.end());
		CheckSize(value.bytes.size(), where);
	}
	return value;
}

// #pragma mark - RdefCompiler

bool read_regular_file(const std::string& path, std::string* contents, std::string* why)
{
	return kesto::read_input_file(path, Options().maxBytes, contents, why);
}

bool find_and_read(const std::string& name, const std::vector<std::string>& folders,
                   std::string* path, std::string* contents, std::string* why)
{
	if (!name.empty() && name[0] == '/') {
		*path = name;
		return read_regular_file(name, contents, why);
	}
	for (const std::string& folder : folders) {
		const std::string candidate = folder == "/" ? "/" + name : folder + "/" + name;
		struct stat st;
		if (stat(candidate.c_str(), &st) != 0)
			continue;
		*path = candidate;
		return read_regular_file(candidate, contents, why);
	}
	*why = "not found";
	return false;
}

RdefCompiler::RdefCompiler(const Options& options) : fOptions(options) {}

RdefCompiler::~RdefCompiler() {}

bool RdefCompiler::Compile(const std::string& path, const std::string& text, std::string* error)
{
	try {
		Parser parser(fOptions, fItems);
		parser.Run(path, text);
		for (RF::ResourceItem& item : parser.Items()) {
			bool replaced = false;
			for (RF::ResourceItem& other : fItems) {
				if (other.type == item.type && other.id == item.id) {
					other = std::move(item);
					replaced = true;
					break;
				}
			}
			if (!replaced)
				fItems.push_back(std::move(item));
		}
	} catch (const CompileError& e) {
		*error = quoted(e.where.file) + ":" + std::to_string(e.where.line) + ":" +
		         std::to_string(e.where.column) + ": " + e.message;
		return false;
	} catch (const std::bad_alloc&) {
		*error = quoted(path) + ": out of memory";
		return false;
	}
	return true;
}

} // namespace rdef
