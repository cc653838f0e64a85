#include "app/private/TokenSpace.h"

#include <mutex>
#include <unordered_map>

namespace BPrivate {

namespace {

struct TokenTable {
	std::mutex lock;
	std::unordered_map<int32, BHandler*> handlers;
	int32 next = 1;
};

TokenTable& table()
{
	static TokenTable* sTable = new TokenTable;
	return *sTable;
}

} // namespace

int32 new_handler_token(BHandler* handler)
{
	TokenTable& tokens = table();
	std::lock_guard<std::mutex> guard(tokens.lock);
	int32 token;
	do {
		token = tokens.next++;
		if (tokens.next <= 0)
			tokens.next = 1;
	} while (tokens.handlers.count(token) != 0);
	tokens.handlers.emplace(token, handler);
	return token;
}

void remove_handler_token(int32 token)
{
	TokenTable& tokens = table();
	std::lock_guard<std::mutex> guard(tokens.lock);
	tokens.handlers.erase(token);
}

BHandler* handler_for_token(int32 token)
{
	TokenTable& tokens = table();
	std::lock_guard<std::mutex> guard(tokens.lock);
	auto found = tokens.handlers.find(token);
	return found == tokens.handlers.end() ? NULL : found->second;
}

} // namespace BPrivate
