#include <Query.h>

#include <AppDefs.h>
#include <Entry.h>
#include <Message.h>
#include <Node.h>
#include <NodeMonitor.h>
#include <String.h>
#include <TypeConstants.h>
#include <Volume.h>

#include "storage/private/MountTable.h"
#include "storage/private/NodeWatcher.h"
#include "storage/private/QueryPredicate.h"
#include "storage/private/StorageUtils.h"

#include <dirent.h>
#include <pwd.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace QP = BPrivate::QueryPredicate;
namespace NW = BPrivate::NodeWatcher;

namespace {

// Folders deeper than this below the walk's start are not walked.
const int kMaxDepth = 64;

struct Result {
	ino_t directory;
	ino_t node;
	std::string name;
};

// What a Push call left: an operand or an expression built of them.
struct Item {
	enum Kind { kAttr, kString, kNumber, kExpression } kind;
	std::string text; // as the predicate writes it
	std::string raw;  // a string's own characters
	bool caseInsensitive = false;
};

std::string join(const std::string& directory, const std::string& name)
{
	return directory == "/" ? "/" + name : directory + "/" + name;
}

// A string as the predicate writes it: quoted, each letter of a
// case-insensitive one written as a class of both cases.
std::string quoted(const std::string& raw, bool caseInsensitive)
{
	std::string result = "\"";
	for (char c : raw) {
		if (c == '"')
			result += "\\\"";
		else if (caseInsensitive && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
			const char lower = (char)(c | 0x20), upper = (char)(c & ~0x20);
			result += '[';
			result += lower;
			result += upper;
			result += ']';
		} else
			result += c;
	}
	return result + "\"";
}

// One entry being tested: its stat and node, looked at only when the
// predicate asks for what they hold.
class EntryValues {
public:
	EntryValues(const std::string& path, const std::string& name) : fPath(path), fName(name) {}

	QP::Value operator()(const std::string& attribute)
	{
		QP::Value value;
		if (attribute == "name") {
			value.kind = QP::Value::kString;
			value.text = fName;
			return value;
		}
		if (attribute == "size" || attribute == "last_modified") {
			if (!_Stat())
				return value;
			value.kind = QP::Value::kNumber;
			value.isInteger = true;
			value.integer = attribute == "size" ? (int64)fStat.st_size : (int64)fStat.st_mtime;
			value.number = (double)value.integer;
			return value;
		}
		// The node's own attribute; a symbolic link has none here.
		if (!_Stat() || S_ISLNK(fStat.st_mode))
			return value;
		if (fNode == NULL)
			fNode.reset(new BNode(fPath.c_str()));
		attr_info info;
		if (fNode->InitCheck() != B_OK || fNode->GetAttrInfo(attribute.c_str(), &info) != B_OK ||
		    info.size < 0 || info.size > 64 * 1024)
			return value;
		std::vector<char> bytes((size_t)info.size + 1, 0);
		const ssize_t got =
		    fNode->ReadAttr(attribute.c_str(), info.type, 0, bytes.data(), (size_t)info.size);
		if (got < 0)
			return value;
		return _Typed(info.type, bytes.data(), (size_t)got);
	}

	const struct stat* Stat() { return _Stat() ? &fStat : NULL; }

private:
	bool _Stat()
	{
		if (!fStatTried) {
			fStatTried = true;
			fStatOk = lstat(fPath.c_str(), &fStat) == 0;
		}
		return fStatOk;
	}

	static QP::Value _Typed(type_code type, const char* data, size_t size)
	{
		QP::Value value;
		value.kind = QP::Value::kNumber;
		value.isInteger = true;
		auto integer = [&](auto sample) {
			decltype(sample) number;
			if (size != sizeof(number))
				return false;
			memcpy(&number, data, sizeof(number));
			value.integer = (int64)number;
			value.number = (double)number;
			return true;
		};
		bool ok;
		switch (type) {
		case B_INT8_TYPE:
			ok = integer((int8)0);
			break;
		case B_UINT8_TYPE:
			ok = integer((uint8)0);
			break;
		case B_BOOL_TYPE:
			ok = integer((uint8)0);
			break;
		case B_INT16_TYPE:
			ok = integer((int16)0);
			break;
		case B_UINT16_TYPE:
			ok = integer((uint16)0);
			break;
		case B_INT32_TYPE:
			ok = integer((int32)0);
			break;
		case B_UINT32_TYPE:
			ok = integer((uint32)0);
			break;
		case B_INT64_TYPE:
		case B_OFF_T_TYPE:
		case B_SSIZE_T_TYPE:
			ok = integer((int64)0);
			break;
		case B_UINT64_TYPE:
		case B_SIZE_T_TYPE:
			ok = integer((uint64)0);
			break;
		case B_TIME_TYPE:
			// The platform's time_t is 32 bits; a 64-bit one is read too.
			ok = size == 4 ? integer((int32)0) : integer((int64)0);
			break;
		case B_FLOAT_TYPE:
		case B_DOUBLE_TYPE: {
			value.isInteger = false;
			if (type == B_FLOAT_TYPE && size == sizeof(float)) {
				float number;
				memcpy(&number, data, sizeof(number));
				value.number = number;
				ok = true;
			} else if (type == B_DOUBLE_TYPE && size == sizeof(double)) {
				memcpy(&value.number, data, sizeof(double));
				ok = true;
			} else
				ok = false;
			break;
		}
		default:
			// Strings, MIME strings and whatever else: its text.
			value.kind = QP::Value::kString;
			value.isInteger = false;
			value.text.assign(data, strnlen(data, size));
			return value;
		}
		if (!ok)
			value.kind = QP::Value::kNone;
		return value;
	}

	std::string fPath;
	std::string fName;
	bool fStatTried = false;
	bool fStatOk = false;
	struct stat fStat;
	std::unique_ptr<BNode> fNode;
};

std::string home_folder()
{
	const char* home = getenv("HOME");
	if (home != NULL && home[0] == '/')
		return BPrivate::normalize_path(home);
	const struct passwd* user = getpwuid(getuid());
	return user != NULL && user->pw_dir != NULL ? std::string(user->pw_dir) : std::string("/");
}

// Where the walk of a volume starts: the home folder on the volume that holds
// it (the platform's boot volume, whose other folders are the system's),
// else where the volume is mounted.
status_t walk_root(dev_t device, std::string* root)
{
	struct stat st;
	const std::string home = home_folder();
	if (stat(home.c_str(), &st) == 0 && st.st_dev == device && S_ISDIR(st.st_mode)) {
		*root = home;
		return B_OK;
	}
	BPrivate::MountInfo mount;
	status_t status = BPrivate::find_mount(device, &mount);
	if (status != B_OK)
		return status;
	*root = mount.mountPoint;
	return B_OK;
}

} // namespace

namespace BPrivate {

// A live query's side on the node monitor's thread.
struct LiveQuery {
	std::mutex lock;
	bool stopped = false;
	dev_t device = 0;
	BMessenger target;
	std::shared_ptr<QP::Predicate> predicate;
	std::shared_ptr<NW::Callback> callback;
	std::set<ino_t> folders;             // watched
	std::map<ino_t, ino_t> parents;      // a walked folder's folder
	std::map<ino_t, Result> matched;     // by node
	std::vector<Result>* collect = NULL; // the first walk's results go here
	status_t walkStatus = B_OK;

	// Walks the folder at path and everything below it on the volume:
	// each folder watched, each match kept (and told, once live).
	void Walk(const std::string& path, bool tell)
	{
		struct Pending {
			std::string path;
			int depth;
			ino_t parent;
		};
		std::deque<Pending> pending;
		struct stat top;
		const std::string above = path.rfind('/') > 0 ? path.substr(0, path.rfind('/')) : "/";
		pending.push_back(Pending{path, 0, lstat(above.c_str(), &top) == 0 ? top.st_ino : 0});
		while (!pending.empty()) {
			const std::string folder = pending.front().path;
			const int depth = pending.front().depth;
			const ino_t parent = pending.front().parent;
			pending.pop_front();
			struct stat st;
			if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_dev != device)
				continue;
			remember_directory(st.st_dev, st.st_ino, folder);
			parents[st.st_ino] = parent;
			if (callback != NULL && folders.insert(st.st_ino).second) {
				const node_ref ref(st.st_dev, st.st_ino);
				status_t status = NW::add(&ref, B_WATCH_DIRECTORY | NW::kWatchEntries, callback);
				if (status != B_OK && walkStatus == B_OK)
					walkStatus = status;
			}
			DIR* dir = opendir(folder.c_str());
			if (dir == NULL)
				continue;
			std::vector<std::pair<std::string, unsigned char>> entries;
			while (struct dirent* entry = readdir(dir)) {
				if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
					entries.emplace_back(entry->d_name, entry->d_type);
			}
			closedir(dir);
			for (const auto& entry : entries) {
				const std::string child = join(folder, entry.first);
				EntryValues values(child, entry.first);
				if (predicate->Matches(std::ref(values))) {
					const struct stat* childStat = values.Stat();
					if (childStat != NULL) {
						Result result{st.st_ino, childStat->st_ino, entry.first};
						_Found(result, tell);
					}
				}
				const bool folderChild = entry.second == DT_DIR ||
				                         (entry.second == DT_UNKNOWN && values.Stat() != NULL &&
				                          S_ISDIR(values.Stat()->st_mode));
				if (folderChild && depth + 1 < kMaxDepth)
					pending.push_back(Pending{child, depth + 1, st.st_ino});
			}
		}
	}

	// A walked folder left the walked tree (moved out of it, or removed):
	// what matched in it and below it is told as removed, and its watches end.
	void Leave(ino_t folder)
	{
		std::set<ino_t> gone{folder};
		for (bool grew = true; grew;) {
			grew = false;
			for (const auto& entry : parents) {
				if (gone.count(entry.second) != 0 && gone.insert(entry.first).second)
					grew = true;
			}
		}
		for (auto it = matched.begin(); it != matched.end();) {
			if (gone.count(it->second.directory) != 0) {
				const Result left = it->second;
				it = matched.erase(it);
				_Tell(B_ENTRY_REMOVED, left);
			} else
				++it;
		}
		for (ino_t each : gone) {
			folders.erase(each);
			parents.erase(each);
			const node_ref ref(device, each);
			NW::add(&ref, B_STOP_WATCHING, callback);
		}
	}

	void _Found(const Result& result, bool tell)
	{
		if (collect != NULL)
			collect->push_back(result);
		if (callback == NULL)
			return;
		const bool isNew = matched.emplace(result.node, result).second;
		if (tell && isNew)
			_Tell(B_ENTRY_CREATED, result);
	}

	void _Tell(int32 opcode, const Result& result)
	{
		BMessage message(B_QUERY_UPDATE);
		message.AddInt32("opcode", opcode);
		message.AddInt32("device", (int32)device);
		message.AddInt64("directory", (int64)result.directory);
		message.AddInt64("node", (int64)result.node);
		if (opcode == B_ENTRY_CREATED)
			message.AddString("name", result.name.c_str());
		target.SendMessage(&message, (BHandler*)NULL, 1000000);
	}

	static bool FolderPath(dev_t device, ino_t folder, std::string* path)
	{
		if (path_for_ref(entry_ref(device, folder, "."), path) == B_OK)
			return true;
		return NW::path_for_node(node_ref(device, folder), path) == B_OK;
	}

	// An entry of a watched folder to test again: it may start or stop
	// matching.
	void Retest(ino_t folder, const std::string& name, ino_t node)
	{
		std::string folderPath;
		if (!FolderPath(device, folder, &folderPath))
			return;
		const std::string path = join(folderPath, name);
		EntryValues values(path, name);
		const struct stat* st = values.Stat();
		const bool matches = st != NULL && predicate->Matches(std::ref(values));
		auto found = matched.find(node);
		if (found != matched.end() && !matches) {
			const Result gone = found->second;
			matched.erase(found);
			_Tell(B_ENTRY_REMOVED, gone);
		} else if (found == matched.end() && matches) {
			Result result{folder, st->st_ino, name};
			matched.emplace(result.node, result);
			_Tell(B_ENTRY_CREATED, result);
		}
	}

	void Receive(BMessage* message)
	{
		std::lock_guard<std::mutex> guard(lock);
		if (stopped)
			return;
		const int32 opcode = message->FindInt32("opcode");
		const ino_t node = (ino_t)message->FindInt64("node");
		const char* name = message->FindString("name");
		switch (opcode) {
		case B_ENTRY_CREATED: {
			const ino_t folder = (ino_t)message->FindInt64("directory");
			if (name == NULL)
				return;
			Retest(folder, name, node);
			std::string folderPath;
			struct stat st;
			if (FolderPath(device, folder, &folderPath) &&
			    lstat(join(folderPath, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
				Walk(join(folderPath, name), true);
			break;
		}
		case B_ENTRY_REMOVED: {
			auto found = matched.find(node);
			if (found != matched.end()) {
				const Result gone = found->second;
				matched.erase(found);
				_Tell(B_ENTRY_REMOVED, gone);
			}
			if (folders.count(node) != 0)
				Leave(node);
			break;
		}
		case B_ENTRY_MOVED: {
			const ino_t to = (ino_t)message->FindInt64("to directory");
			auto found = matched.find(node);
			if (found != matched.end()) {
				// Told as leaving its old place, then tested in the new.
				const Result gone = found->second;
				matched.erase(found);
				_Tell(B_ENTRY_REMOVED, gone);
			}
			if (folders.count(to) == 0) {
				if (folders.count(node) != 0)
					Leave(node);
			} else if (name != NULL) {
				Retest(to, name, node);
			}
			break;
		}
		case B_STAT_CHANGED:
			if (name != NULL)
				Retest((ino_t)message->FindInt64("directory"), name, node);
			break;
		}
	}
};

struct QueryState {
	std::vector<Item> stack;
	bool stackBad = false;
	std::string predicate;
	bool predicateSet = false;
	dev_t device = 0;
	bool haveVolume = false;
	BMessenger target;
	bool live = false;
	bool fetched = false;
	std::vector<Result> results;
	size_t next = 0;
	std::shared_ptr<LiveQuery> liveQuery;

	void Push(const Item& item)
	{
		if (fetched)
			return;
		predicateSet = false;
		stack.push_back(item);
	}

	void StopLive()
	{
		if (liveQuery == NULL)
			return;
		{
			std::lock_guard<std::mutex> guard(liveQuery->lock);
			liveQuery->stopped = true;
		}
		NW::remove_all(liveQuery->callback);
		liveQuery.reset();
	}
};

} // namespace BPrivate

BQuery::BQuery() : fState(new BPrivate::QueryState) {}

BQuery::~BQuery()
{
	fState->StopLive();
	delete fState;
}

status_t BQuery::Clear()
{
	fState->StopLive();
	*fState = BPrivate::QueryState();
	return B_OK;
}

void BQuery::PushAttr(const char* name)
{
	if (name == NULL) {
		fState->stackBad = true;
		return;
	}
	fState->Push(Item{Item::kAttr, name, name});
}

void BQuery::PushOp(query_op op)
{
	BPrivate::QueryState& state = *fState;
	if (state.fetched)
		return;
	state.predicateSet = false;
	std::vector<Item>& stack = state.stack;
	if (op == B_NOT) {
		if (stack.empty() || stack.back().kind != Item::kExpression) {
			state.stackBad = true;
			return;
		}
		stack.back().text = "(!" + stack.back().text + ")";
		return;
	}
	if (stack.size() < 2) {
		state.stackBad = true;
		return;
	}
	Item right = stack.back();
	stack.pop_back();
	Item left = stack.back();
	stack.pop_back();
	if (op == B_AND || op == B_OR) {
		if (left.kind != Item::kExpression || right.kind != Item::kExpression) {
			state.stackBad = true;
			return;
		}
		stack.push_back(Item{Item::kExpression,
		                     "(" + left.text + (op == B_AND ? "&&" : "||") + right.text + ")", ""});
		return;
	}
	if (left.kind != Item::kAttr || right.kind == Item::kAttr || right.kind == Item::kExpression) {
		state.stackBad = true;
		return;
	}
	std::string value = right.text;
	const char* symbol = "==";
	switch (op) {
	case B_EQ:
		break;
	case B_NE:
		symbol = "!=";
		break;
	case B_GT:
		symbol = ">";
		break;
	case B_GE:
		symbol = ">=";
		break;
	case B_LT:
		symbol = "<";
		break;
	case B_LE:
		symbol = "<=";
		break;
	case B_CONTAINS:
	case B_BEGINS_WITH:
	case B_ENDS_WITH: {
		if (right.kind != Item::kString) {
			state.stackBad = true;
			return;
		}
		const std::string text = quoted(right.raw, right.caseInsensitive);
		const std::string inner = text.substr(1, text.size() - 2);
		value = "\"" + std::string(op == B_BEGINS_WITH ? "" : "*") + inner +
		        (op == B_ENDS_WITH ? "" : "*") + "\"";
		break;
	}
	default:
		state.stackBad = true;
		return;
	}
	stack.push_back(Item{Item::kExpression, "(" + left.text + symbol + value + ")", ""});
}

void BQuery::PushUInt32(uint32 value)
{
	fState->Push(Item{Item::kNumber, std::to_string((unsigned long)value), ""});
}

void BQuery::PushInt32(int32 value)
{
	fState->Push(Item{Item::kNumber, std::to_string((long)value), ""});
}

void BQuery::PushUInt64(uint64 value)
{
	fState->Push(Item{Item::kNumber, std::to_string((unsigned long long)value), ""});
}

void BQuery::PushInt64(int64 value)
{
	fState->Push(Item{Item::kNumber, std::to_string((long long)value), ""});
}

void BQuery::PushFloat(float value)
{
	char text[64];
	snprintf(text, sizeof(text), "%.9g", (double)value);
	fState->Push(Item{Item::kNumber, text, ""});
}

void BQuery::PushDouble(double value)
{
	char text[64];
	snprintf(text, sizeof(text), "%.17g", value);
	fState->Push(Item{Item::kNumber, text, ""});
}

void BQuery::PushString(const char* value, bool caseInsensitive)
{
	if (value == NULL) {
		fState->stackBad = true;
		return;
	}
	Item item{Item::kString, quoted(value, caseInsensitive), value};
	item.caseInsensitive = caseInsensitive;
	fState->Push(item);
}

status_t BQuery::PushDate(const char* date)
{
	if (date == NULL || strchr(date, '%') != NULL)
		return B_BAD_VALUE;
	if (fState->fetched)
		return B_NOT_ALLOWED;
	int64 seconds;
	if (QP::parse_date(date, &seconds) != B_OK)
		return B_BAD_VALUE;
	fState->Push(Item{Item::kNumber, "%" + std::string(date) + "%", ""});
	return B_OK;
}

status_t BQuery::SetVolume(const BVolume* volume)
{
	if (fState->fetched)
		return B_NOT_ALLOWED;
	if (volume == NULL || volume->InitCheck() != B_OK)
		return B_BAD_VALUE;
	fState->device = volume->Device();
	fState->haveVolume = true;
	return B_OK;
}

status_t BQuery::SetPredicate(const char* expression)
{
	if (fState->fetched)
		return B_NOT_ALLOWED;
	if (expression == NULL)
		return B_BAD_VALUE;
	fState->predicate = expression;
	fState->predicateSet = true;
	fState->stack.clear();
	fState->stackBad = false;
	return B_OK;
}

status_t BQuery::SetTarget(BMessenger target)
{
	if (fState->fetched)
		return B_NOT_ALLOWED;
	if (!target.IsValid())
		return B_BAD_VALUE;
	fState->target = target;
	fState->live = true;
	return B_OK;
}

bool BQuery::IsLive() const
{
	return fState->live;
}

// The predicate in its string form, from SetPredicate() or the stack.
status_t BQuery::_Predicate()
{
	BPrivate::QueryState& state = *fState;
	if (state.predicateSet)
		return B_OK;
	if (state.stackBad)
		return B_BAD_VALUE;
	if (state.stack.empty())
		return B_NO_INIT;
	if (state.stack.size() != 1 || state.stack.back().kind != Item::kExpression)
		return B_BAD_VALUE;
	state.predicate = state.stack.back().text;
	return B_OK;
}

status_t BQuery::GetPredicate(char* buffer, size_t length)
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	status_t status = _Predicate();
	if (status != B_OK)
		return status;
	if (length < fState->predicate.size() + 1)
		return B_BAD_VALUE;
	memcpy(buffer, fState->predicate.c_str(), fState->predicate.size() + 1);
	return B_OK;
}

status_t BQuery::GetPredicate(BString* predicate)
{
	if (predicate == NULL)
		return B_BAD_VALUE;
	status_t status = _Predicate();
	if (status != B_OK)
		return status;
	predicate->SetTo(fState->predicate.c_str());
	return B_OK;
}

size_t BQuery::PredicateLength()
{
	return _Predicate() == B_OK ? fState->predicate.size() + 1 : 0;
}

dev_t BQuery::TargetDevice() const
{
	return fState->haveVolume ? fState->device : (dev_t)B_ERROR;
}

status_t BQuery::Fetch()
{
	BPrivate::QueryState& state = *fState;
	if (state.fetched)
		return B_NOT_ALLOWED;
	if (!state.haveVolume)
		return B_NO_INIT;
	status_t status = _Predicate();
	if (status != B_OK)
		return status;
	std::shared_ptr<QP::Predicate> predicate(new QP::Predicate);
	status = predicate->Parse(state.predicate.c_str(), state.predicate.size());
	if (status != B_OK)
		return status;
	std::string root;
	status = walk_root(state.device, &root);
	if (status != B_OK)
		return status;

	std::shared_ptr<BPrivate::LiveQuery> walker(new BPrivate::LiveQuery);
	walker->device = state.device;
	walker->predicate = predicate;
	walker->target = state.target;
	std::vector<Result> results;
	walker->collect = &results;
	if (state.live) {
		std::weak_ptr<BPrivate::LiveQuery> weak = walker;
		walker->callback.reset(new NW::Callback([weak](BMessage* message) {
			if (std::shared_ptr<BPrivate::LiveQuery> live = weak.lock())
				live->Receive(message);
		}));
	}
	{
		std::lock_guard<std::mutex> guard(walker->lock);
		walker->Walk(root, false);
		walker->collect = NULL;
	}
	if (walker->walkStatus != B_OK) {
		// Some folder could not be watched: the query would miss changes.
		NW::remove_all(walker->callback);
		return walker->walkStatus;
	}
	state.results.swap(results);
	state.next = 0;
	state.fetched = true;
	if (state.live)
		state.liveQuery = walker;
	return B_OK;
}

status_t BQuery::GetNextEntry(BEntry* entry, bool traverse)
{
	if (entry == NULL)
		return B_BAD_VALUE;
	entry_ref ref;
	status_t status = GetNextRef(&ref);
	if (status != B_OK)
		return status;
	return entry->SetTo(&ref, traverse);
}

status_t BQuery::GetNextRef(entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	BPrivate::QueryState& state = *fState;
	if (!state.fetched)
		return B_FILE_ERROR;
	if (state.next >= state.results.size())
		return B_ENTRY_NOT_FOUND;
	const Result& result = state.results[state.next++];
	*ref = entry_ref(state.device, result.directory, result.name.c_str());
	return B_OK;
}

int32 BQuery::GetNextDirents(struct dirent* buffer, size_t length, int32 count)
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	BPrivate::QueryState& state = *fState;
	if (!state.fetched)
		return B_FILE_ERROR;
	int32 filled = 0;
	size_t used = 0;
	while (filled < count && state.next < state.results.size()) {
		const Result& result = state.results[state.next];
		const size_t align = alignof(struct dirent);
		const size_t size =
		    (offsetof(struct dirent, d_name) + result.name.size() + 1 + align - 1) / align * align;
		if (used + size > length) {
			if (filled == 0)
				return B_BAD_VALUE;
			break;
		}
		struct dirent* record = (struct dirent*)((char*)buffer + used);
		record->d_ino = result.node;
		record->d_off = 0;
		record->d_type = DT_UNKNOWN;
		record->d_reclen = (unsigned short)size;
		memcpy(record->d_name, result.name.c_str(), result.name.size() + 1);
		used += size;
		filled++;
		state.next++;
	}
	return filled;
}

status_t BQuery::Rewind()
{
	return B_ERROR;
}

int32 BQuery::CountEntries()
{
	return B_ERROR;
}
