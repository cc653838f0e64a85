// A query answers by walking its volume from the home folder: this measures
// Fetch() over a made home folder of N files (in folders of 100), a
// predicate on names alone and one on an attribute every file has, against
// the same walk done bare (opendir, readdir, lstat of each entry) in the
// same run. The ratio to the bare walk is each query's "ratio_to_walk".

#include <Node.h>
#include <Query.h>
#include <TypeConstants.h>
#include <Volume.h>

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <map>
#include <string>

namespace {

// The trees, made once per size and kept for the run.
std::string tree_for(int files)
{
	// Removed with everything in them when the run ends.
	struct Trees : std::map<int, std::string> {
		~Trees()
		{
			for (auto& tree : *this) {
				const std::string command = "rm -rf '" + tree.second + "'";
				if (system(command.c_str()) != 0) {
				}
			}
		}
	};
	static Trees trees;
	auto found = trees.find(files);
	if (found != trees.end())
		return found->second;
	char pattern[] = "/tmp/kesto-query-bench-XXXXXX";
	const std::string root = mkdtemp(pattern);
	for (int i = 0; i < files; i++) {
		const std::string folder = root + "/f" + std::to_string(i / 100);
		mkdir(folder.c_str(), 0700);
		const std::string path =
		    folder + "/file" + std::to_string(i) + (i % 10 == 0 ? ".txt" : ".dat");
		FILE* file = fopen(path.c_str(), "w");
		if (file != NULL) {
			fputs("x", file);
			fclose(file);
		}
		BNode node(path.c_str());
		const int32 rating = i % 7;
		node.WriteAttr("rating", B_INT32_TYPE, 0, &rating, sizeof(rating));
	}
	trees[files] = root;
	return root;
}

// The reference: every folder read, every entry looked at, nothing matched.
double bare_walk(const std::string& root)
{
	const auto start = std::chrono::steady_clock::now();
	std::deque<std::string> folders{root};
	size_t seen = 0;
	while (!folders.empty()) {
		const std::string folder = folders.front();
		folders.pop_front();
		DIR* dir = opendir(folder.c_str());
		if (dir == NULL)
			continue;
		while (struct dirent* entry = readdir(dir)) {
			if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
				continue;
			const std::string path = folder + "/" + entry->d_name;
			struct stat st;
			if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
				folders.push_back(path);
			seen++;
		}
		closedir(dir);
	}
	benchmark::DoNotOptimize(seen);
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void run_query(benchmark::State& state, const char* predicate)
{
	const std::string root = tree_for((int)state.range(0));
	setenv("HOME", root.c_str(), 1);
	struct stat st;
	stat(root.c_str(), &st);
	BVolume volume(st.st_dev);
	double queryTime = 0, walkTime = 0;
	int64 found = 0;
	for (auto _ : state) {
		const auto start = std::chrono::steady_clock::now();
		BQuery query;
		query.SetVolume(&volume);
		query.SetPredicate(predicate);
		if (query.Fetch() != B_OK) {
			state.SkipWithError("Fetch failed");
			return;
		}
		entry_ref ref;
		found = 0;
		while (query.GetNextRef(&ref) == B_OK)
			found++;
		const double elapsed =
		    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		state.SetIterationTime(elapsed);
		queryTime += elapsed;
		walkTime += bare_walk(root);
	}
	state.counters["found"] = (double)found;
	state.counters["ratio_to_walk"] = walkTime > 0 ? queryTime / walkTime : 0;
	state.counters["walk_ms"] = walkTime * 1000 / (double)state.iterations();
}

void BM_QueryByName(benchmark::State& state)
{
	run_query(state, "name==\"*.txt\"");
}

void BM_QueryByAttribute(benchmark::State& state)
{
	run_query(state, "rating==3");
}

BENCHMARK(BM_QueryByName)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryByAttribute)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
