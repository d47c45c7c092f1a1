// What a host gets from the NuGet package VantrelLib: renames of the bundled samples through
// Vantrel.Package and through the seven exports, with the libraries .NET loaded from the package
// by itself, and the packages' contents: the assemblies, both libraries of each platform
// (stripped, each with a link to its symbols in VantrelLib.Symbols), their export tables, the
// guides and the README, and metadata taken from the sources.
//   VANTREL_PACKAGE          the .nupkg this project was restored from
//   VANTREL_SYMBOLS_PACKAGE  VantrelLib.Symbols of the same pack
//   VANTREL_SOURCE_DIR       the repository (the samples, the headers, NEWS.md, the guides)
using System;
using System.Collections.Generic;
using System.IO;
using System.IO.Compression;
using System.Linq;
using System.Reflection;
using System.Reflection.PortableExecutable;
using System.Text;
using System.Text.Json;
using System.Text.RegularExpressions;
using System.Xml.Linq;
using Vantrel;
using Xunit;
using Xunit.Abstractions;

namespace Vantrel.Consumer
{
    public class ConsumerTests
    {
        readonly ITestOutputHelper log;

        public ConsumerTests(ITestOutputHelper log) { this.log = log; }

        static string Setting(string name)
        {
            string value = Environment.GetEnvironmentVariable(name);
            Assert.False(string.IsNullOrEmpty(value), name + " is set");
            return value;
        }

        static string Nupkg { get { return Setting("VANTREL_PACKAGE"); } }
        static string SymbolsNupkg { get { return Setting("VANTREL_SYMBOLS_PACKAGE"); } }
        static string Source(string path) { return Path.Combine(Setting("VANTREL_SOURCE_DIR"), path); }

        static string[] Names(string package)
        {
            using (ZipArchive zip = ZipFile.OpenRead(package))
                return zip.Entries.Select(e => e.FullName).ToArray();
        }

        static byte[] Entry(string name, string package = null)
        {
            package = package ?? Nupkg;
            using (ZipArchive zip = ZipFile.OpenRead(package))
            {
                ZipArchiveEntry entry = zip.GetEntry(name);
                Assert.True(entry != null, package + " holds " + name);
                using (Stream stream = entry.Open())
                using (MemoryStream copy = new MemoryStream())
                {
                    stream.CopyTo(copy);
                    return copy.ToArray();
                }
            }
        }

        static uint EntryCrc(string name, string package)
        {
            using (ZipArchive zip = ZipFile.OpenRead(package))
            {
                ZipArchiveEntry entry = zip.GetEntry(name);
                Assert.True(entry != null, package + " holds " + name);
                return entry.Crc32;
            }
        }

        static XDocument Nuspec(string package, string id)
        {
            return XDocument.Load(new MemoryStream(Entry(id + ".nuspec", package)));
        }

        static IEnumerable<XElement> Elements(XDocument nuspec, string name)
        {
            return nuspec.Descendants().Where(e => e.Name.LocalName == name);
        }

        static string Element(XDocument nuspec, string name)
        {
            return Elements(nuspec, name).SingleOrDefault()?.Value;
        }

        // The runtimes a package may have libraries for, and the libraries of one.
        static readonly string[] Runtimes = { "win-x64", "linux-x64", "linux-arm64" };

        static string[] Libraries(string rid)
        {
            return rid.StartsWith("win-", StringComparison.Ordinal)
                ? new[] { "VantrelLib.dll", "vantrel.dll" }
                : new[] { "libVantrelLib.so", "libvantrel.so" };
        }

        static string[] PackedRuntimes()
        {
            string[] names = Names(Nupkg);
            return Runtimes.Where(rid => names.Any(n => n.StartsWith("runtimes/" + rid + "/", StringComparison.Ordinal)))
                           .ToArray();
        }

        // The path of a library this process has loaded, from /proc/self/maps; null for none.
        static string Loaded(string file)
        {
            return File.ReadAllLines("/proc/self/maps")
                .Where(line => line.EndsWith("/" + file, StringComparison.Ordinal))
                .Select(line => line.Substring(line.IndexOf('/')))
                .FirstOrDefault();
        }

        // Where the program's output has the package's Linux x64 libraries.
        static string PackageFolder()
        {
            return Path.Combine(Path.GetDirectoryName(typeof(VantrelLib).Assembly.Location),
                                "runtimes", "linux-x64", "native");
        }

        // A folder without a '.' (the seven exports cut paths at the first one), removed after.
        static void InFolder(string name, Action<string> body)
        {
            string folder = Path.Combine(Path.GetTempPath(), "vantrel-consumer-" + name + "-" + Environment.ProcessId);
            Assert.DoesNotContain(".", folder);
            if (Directory.Exists(folder)) Directory.Delete(folder, true);
            Directory.CreateDirectory(folder);
            try
            {
                body(folder);
            }
            finally
            {
                Directory.Delete(folder, true);
            }
        }

        [Fact]
        public void RenamesTheBundledSamplesWithTheLibraryFromThePackage()
        {
            InFolder("exports", folder =>
            {
                string hero = Path.Combine(folder, "Hero.uasset"), villain = Path.Combine(folder, "Villain.uasset");
                string output = Path.Combine(folder, "Out.uasset");
                File.Copy(Source("samples/Hero.uasset"), hero);
                File.Copy(Source("samples/Villain.uasset"), villain);
                string heroCut, villainCut;
                Assert.True(VantrelLib.Rename(hero, villain, output, out heroCut, out villainCut),
                            "Rename of the samples");
                Assert.Equal(Path.Combine(folder, "Hero"), heroCut);
                Assert.Equal(Path.Combine(folder, "Villain"), villainCut);
                // Villain's content under Hero's names: Hero's package path and object name (each 3
                // bytes shorter) in place of Villain's, Villain's export data behind the header as
                // it was (the samples' export data differs).
                byte[] villainBytes = File.ReadAllBytes(villain), outBytes = File.ReadAllBytes(output);
                string outText = Encoding.Latin1.GetString(outBytes);
                Assert.Equal(villainBytes.Length - 6, outBytes.Length);
                Assert.Contains("/Game/Characters/Hero\0", outText);
                Assert.DoesNotContain("Villain", outText);
                Assert.NotEqual(File.ReadAllBytes(hero), outBytes);
                Assert.Equal(villainBytes.Skip(villainBytes.Length - 100), outBytes.Skip(outBytes.Length - 100));
                log.WriteLine("renamed " + villain + " under the names of " + hero + " to " + output +
                              " (" + new FileInfo(output).Length + " bytes)");

                // The same pair through Vantrel.Package: the same package.
                string packaged = Path.Combine(folder, "Packaged.uasset");
                RenameResult result = Vantrel.Package.Rename(hero, villain, packaged);
                Assert.Equal(new[] { packaged }, result.Written);
                Assert.Equal(outBytes, File.ReadAllBytes(packaged));
            });

            // No LD_LIBRARY_PATH: the libraries came from the package's folder in this program's
            // output (which its deps.json lists, and where the binding's resolver looks).
            foreach (string library in Libraries("linux-x64"))
            {
                string loaded = Loaded(library);
                Assert.Equal(Path.Combine(PackageFolder(), library), loaded);
                Assert.Equal(Entry("runtimes/linux-x64/native/" + library), File.ReadAllBytes(loaded));
                log.WriteLine(library + " loaded from " + loaded);
            }
        }

        [Fact]
        public void RenamesAndChecksASplitPackageWithItsUexp()
        {
            InFolder("package", folder =>
            {
                foreach (string name in new[] { "Hero.uasset", "Hero.uexp", "Villain.uasset", "Villain.uexp" })
                    File.Copy(Source("samples/split/" + name), Path.Combine(folder, name));
                string hero = Path.Combine(folder, "Hero.uasset"), villain = Path.Combine(folder, "Villain.uasset");
                string output = Path.Combine(folder, "out");
                Directory.CreateDirectory(output);

                PackageReport report = Vantrel.Package.Check(villain);
                Assert.True(report.IsSound, report.Message);
                Assert.True(report.Split);
                Assert.Equal(new[] { Path.Combine(folder, "Villain.uexp") }, report.Companions);

                RenameResult plan = Vantrel.Package.Plan(hero, villain, output + "/");
                Assert.Empty(Directory.GetFiles(output));
                RenameResult result = Vantrel.Package.Rename(hero, villain, output + "/");
                Assert.Equal(plan.Written, result.Written);
                Assert.Equal(Path.Combine(output, "Hero.uasset"), result.Output);
                Assert.Equal(new[] { Path.Combine(output, "Hero.uexp") }, result.Copied);
                Assert.Equal(File.ReadAllBytes(Path.Combine(folder, "Villain.uexp")),
                             File.ReadAllBytes(Path.Combine(output, "Hero.uexp")));
                Assert.Equal("Hero", Vantrel.Package.Check(result.Output).ObjectName);

                VantrelException e = Assert.Throws<VantrelException>(() =>
                    Vantrel.Package.Rename(Path.Combine(folder, "Missing.uasset"), villain, output + "/"));
                Assert.Equal(VantrelStatus.CannotRead, e.Status);
                Assert.Equal(Path.Combine(folder, "Missing.uasset"), e.Path);
                log.WriteLine("a failed rename as a host sees it: " + e);
            });
        }

        [Fact]
        public void ThePackageHoldsTheAssembliesTheLibrariesTheGuidesAndTheReadme()
        {
            string[] names = Names(Nupkg);
            log.WriteLine(Path.GetFileName(Nupkg) + ":");
            using (ZipArchive zip = ZipFile.OpenRead(Nupkg))
                foreach (ZipArchiveEntry entry in zip.Entries)
                    log.WriteLine(string.Format("{0,9}  {1}", entry.Length, entry.FullName));

            string[] rids = PackedRuntimes();
            Assert.Contains("win-x64", rids);
            Assert.Contains("linux-x64", rids);
            string[] natives = rids.SelectMany(rid => Libraries(rid).Select(l => "runtimes/" + rid + "/native/" + l)).ToArray();
            string[] expected = new[]
            {
                "lib/netstandard2.0/VantrelLib.Net.dll", "lib/netstandard2.0/VantrelLib.Net.xml",
                "lib/net8.0/VantrelLib.Net.dll", "lib/net8.0/VantrelLib.Net.xml",
                "build/VantrelLib.targets", "buildTransitive/VantrelLib.targets",
                "README.md", "docs/ABI.md", "docs/API.md", "VantrelLib.nuspec",
            }.Concat(natives).ToArray();
            foreach (string name in expected) Assert.Contains(name, names);
            // Nothing else of the library's: no other file under runtimes/, lib/ or docs/.
            Assert.Equal(natives.OrderBy(n => n, StringComparer.Ordinal),
                         names.Where(n => n.StartsWith("runtimes/", StringComparison.Ordinal)).OrderBy(n => n, StringComparer.Ordinal));
            Assert.Equal(4, names.Count(n => n.StartsWith("lib/", StringComparison.Ordinal)));
            Assert.Equal(2, names.Count(n => n.StartsWith("docs/", StringComparison.Ordinal)));

            Assert.Equal(File.ReadAllBytes(Source("bindings/csharp/README.md")), Entry("README.md"));
            Assert.Equal(File.ReadAllBytes(Source("docs/ABI.md")), Entry("docs/ABI.md"));
            Assert.Equal(File.ReadAllBytes(Source("docs/API.md")), Entry("docs/API.md"));
            Assert.Equal("README.md", Element(Nuspec(Nupkg, "VantrelLib"), "readme"));

            foreach (string rid in rids.Where(r => r.StartsWith("linux-", StringComparison.Ordinal)))
                foreach (string library in Libraries(rid))
                {
                    byte[] so = Entry("runtimes/" + rid + "/native/" + library);
                    Assert.Equal(new byte[] { 0x7F, (byte)'E', (byte)'L', (byte)'F', 2, 1 }, so.Take(6).ToArray());  // 64-bit LE
                    Assert.Equal(rid == "linux-x64" ? 62 : 183, BitConverter.ToUInt16(so, 18));  // x86-64, AArch64
                    Assert.Equal(3, BitConverter.ToUInt16(so, 16));  // ET_DYN
                }
            foreach (string library in Libraries("win-x64"))
                using (PEReader pe = new PEReader(new MemoryStream(Entry("runtimes/win-x64/native/" + library))))
                {
                    Assert.Equal(Machine.Amd64, pe.PEHeaders.CoffHeader.Machine);
                    Assert.True(pe.PEHeaders.IsDll, library + " is a DLL");
                    Assert.Null(pe.PEHeaders.CorHeader);  // native code, not an assembly
                }
        }

        // ---- Stripped libraries and their symbols ----------------------------------------------

        // The sections of an ELF file (64-bit, little-endian): name -> (offset, size).
        static Dictionary<string, (long Offset, long Size)> ElfSections(byte[] elf)
        {
            long table = BitConverter.ToInt64(elf, 0x28);
            int entrySize = BitConverter.ToUInt16(elf, 0x3A), count = BitConverter.ToUInt16(elf, 0x3C);
            int namesIndex = BitConverter.ToUInt16(elf, 0x3E);
            long namesAt = BitConverter.ToInt64(elf, (int)(table + namesIndex * entrySize + 0x18));
            Dictionary<string, (long, long)> sections = new Dictionary<string, (long, long)>();
            for (int i = 1; i < count; ++i)
            {
                int header = (int)(table + i * entrySize);
                int name = (int)(namesAt + BitConverter.ToUInt32(elf, header));
                int end = Array.IndexOf(elf, (byte)0, name);
                sections[Encoding.ASCII.GetString(elf, name, end - name)] =
                    (BitConverter.ToInt64(elf, header + 0x18), BitConverter.ToInt64(elf, header + 0x20));
            }
            return sections;
        }

        // The sections of a PE file, long names resolved through the COFF string table, and
        // its number of COFF symbols.
        static Dictionary<string, (long Offset, long Size)> PeSections(byte[] image, out int symbols)
        {
            int pe = BitConverter.ToInt32(image, 0x3C);
            int count = BitConverter.ToUInt16(image, pe + 6);
            int symbolTable = BitConverter.ToInt32(image, pe + 12);
            symbols = BitConverter.ToInt32(image, pe + 16);
            int optional = BitConverter.ToUInt16(image, pe + 20);
            int strings = symbolTable + 18 * symbols;
            Dictionary<string, (long, long)> sections = new Dictionary<string, (long, long)>();
            for (int i = 0; i < count; ++i)
            {
                int header = pe + 24 + optional + 40 * i;
                string name = Encoding.ASCII.GetString(image, header, 8).TrimEnd('\0');
                if (name.StartsWith("/", StringComparison.Ordinal))
                {
                    int at = strings + int.Parse(name.Substring(1));
                    name = Encoding.ASCII.GetString(image, at, Array.IndexOf(image, (byte)0, at) - at);
                }
                sections[name] = (BitConverter.ToInt32(image, header + 20), BitConverter.ToInt32(image, header + 16));
            }
            return sections;
        }

        // The .gnu_debuglink of a file: the name of its symbols' file and that file's CRC-32.
        static (string File, uint Crc) DebugLink(byte[] file, (long Offset, long Size) section)
        {
            int at = (int)section.Offset;
            int end = Array.IndexOf(file, (byte)0, at);
            string name = Encoding.ASCII.GetString(file, at, end - at);
            int crcAt = at + ((end - at + 1 + 3) & ~3);
            return (name, BitConverter.ToUInt32(file, crcAt));
        }

        [Fact]
        public void TheLibrariesAreStrippedAndLinkedToTheirSymbolsInVantrelLibSymbols()
        {
            string[] symbolNames = Names(SymbolsNupkg);
            foreach (string rid in PackedRuntimes())
                foreach (string library in Libraries(rid))
                {
                    string path = "runtimes/" + rid + "/native/" + library;
                    byte[] packed = Entry(path), symbols = Entry(path + ".debug", SymbolsNupkg);
                    Dictionary<string, (long Offset, long Size)> sections, debugSections;
                    if (rid == "win-x64")
                    {
                        int count, debugCount;
                        sections = PeSections(packed, out count);
                        debugSections = PeSections(symbols, out debugCount);
                        Assert.True(count == 0, path + " has " + count + " COFF symbols");
                        Assert.True(debugCount > 0, path + ".debug has the symbols");
                    }
                    else
                    {
                        sections = ElfSections(packed);
                        debugSections = ElfSections(symbols);
                        Assert.False(sections.ContainsKey(".symtab"), path + " has a symbol table");
                        Assert.True(sections.ContainsKey(".dynsym"), path + " keeps its dynamic symbols");
                        Assert.True(debugSections.ContainsKey(".symtab"), path + ".debug has the symbol table");
                    }
                    Assert.DoesNotContain(sections.Keys, s => s.StartsWith(".debug_", StringComparison.Ordinal));
                    bool dwarf = debugSections.ContainsKey(".debug_info");
                    Assert.True(sections.ContainsKey(".gnu_debuglink"), path + " links to its symbols");
                    (string file, uint crc) = DebugLink(packed, sections[".gnu_debuglink"]);
                    Assert.Equal(library + ".debug", file);
                    Assert.True(crc == EntryCrc(path + ".debug", SymbolsNupkg),
                                path + ": the link's CRC is that of " + path + ".debug in " + Path.GetFileName(SymbolsNupkg));
                    log.WriteLine(path + ": stripped, " + packed.Length + " bytes; symbols " + symbols.Length + " bytes" +
                                  (dwarf ? ", with DWARF" : " (built without debugging information)"));
                }
            // The symbols package holds the .debug files and nothing else of the library's.
            Assert.Equal(PackedRuntimes().SelectMany(rid => Libraries(rid).Select(l => "runtimes/" + rid + "/native/" + l + ".debug"))
                                         .OrderBy(n => n, StringComparer.Ordinal),
                         symbolNames.Where(n => n.StartsWith("runtimes/", StringComparison.Ordinal) || n.StartsWith("lib/", StringComparison.Ordinal))
                                    .OrderBy(n => n, StringComparer.Ordinal));
        }

        // ---- Metadata ----------------------------------------------------------------------

        // NEWS.md's latest section without its "## ".
        static string LatestNews()
        {
            Match section = Regex.Match(File.ReadAllText(Source("NEWS.md")), "(?ms)^## (.*?)(?=^## |\\z)");
            Assert.True(section.Success, "NEWS.md has a section");
            return section.Groups[1].Value.Trim();
        }

        [Fact]
        public void TheMetadataComesFromTheSourcesAndHasNoPlaceholders()
        {
            foreach ((string package, string id) in new[] { (Nupkg, "VantrelLib"), (SymbolsNupkg, "VantrelLib.Symbols") })
            {
                XDocument nuspec = Nuspec(package, id);
                Assert.Equal(id, Element(nuspec, "id"));
                Assert.Equal(LatestNews().Replace("\r\n", "\n"), Element(nuspec, "releaseNotes").Replace("\r\n", "\n"));
                Assert.StartsWith(Element(nuspec, "version") + " (", Element(nuspec, "releaseNotes"));
                string description = Element(nuspec, "description");
                Assert.False(string.IsNullOrWhiteSpace(description), id + " has a description");
                Assert.DoesNotContain("Package Description", description);
                Assert.False(string.IsNullOrWhiteSpace(Element(nuspec, "tags")), id + " has tags");
                // No licence has been stated, and there is no project page.
                foreach (string absent in new[] { "license", "licenseUrl", "projectUrl", "iconUrl", "copyright" })
                    Assert.Empty(Elements(nuspec, absent));
                // Every file dated by the release in NEWS.md.
                DateTime released = DateTime.Parse(Regex.Match(LatestNews(), "\\((\\d{4}-\\d{2}-\\d{2})\\)").Groups[1].Value);
                using (ZipArchive zip = ZipFile.OpenRead(package))
                    Assert.All(zip.Entries, e => Assert.Equal(released, e.LastWriteTime.DateTime));
            }
            // VantrelLib depends on System.Text.Encoding.CodePages for netstandard2.0 only.
            XDocument binding = Nuspec(Nupkg, "VantrelLib");
            Dictionary<string, string[]> groups = Elements(binding, "group").ToDictionary(
                g => g.Attribute("targetFramework").Value,
                g => g.Elements().Select(d => d.Attribute("id").Value).ToArray());
            Assert.Equal(new[] { ".NETStandard2.0", "net8.0" }, groups.Keys.OrderBy(k => k, StringComparer.Ordinal));
            Assert.Equal(new[] { "System.Text.Encoding.CodePages" }, groups[".NETStandard2.0"]);
            Assert.Empty(groups["net8.0"]);
        }

        [Fact]
        public void TheProgramsDepsJsonListsTheNativeLibrariesOfEachPlatform()
        {
            // What .NET's own probing goes by, in a program that references the package.
            string depsFile = Path.Combine(AppContext.BaseDirectory, "NugetConsumer.deps.json");
            using (JsonDocument deps = JsonDocument.Parse(File.ReadAllBytes(depsFile)))
            {
                JsonElement package = default(JsonElement);
                bool found = false;
                foreach (JsonProperty target in deps.RootElement.GetProperty("targets").EnumerateObject())
                    foreach (JsonProperty library in target.Value.EnumerateObject())
                        if (library.Name.StartsWith("VantrelLib/", StringComparison.Ordinal))
                        {
                            package = library.Value;
                            found = true;
                        }
                Assert.True(found, depsFile + " lists VantrelLib");
                JsonElement natives = package.GetProperty("runtimeTargets");
                foreach (string rid in PackedRuntimes())
                    foreach (string library in Libraries(rid))
                    {
                        string path = "runtimes/" + rid + "/native/" + library;
                        JsonElement asset;
                        Assert.True(natives.TryGetProperty(path, out asset), depsFile + " lists " + path);
                        Assert.Equal("native", asset.GetProperty("assetType").GetString());
                        Assert.Equal(rid, asset.GetProperty("rid").GetString());
                        Assert.True(File.Exists(Path.Combine(AppContext.BaseDirectory, path)), path + " is in the output");
                    }
                Assert.True(package.GetProperty("runtime").TryGetProperty("lib/net8.0/VantrelLib.Net.dll", out _),
                            "the binding's net8.0 assembly is the package's runtime asset for .NET 10");
                // The package's VantrelLib.targets copies the libraries beside .NET Framework
                // programs only.
                foreach (string library in Libraries("linux-x64").Concat(Libraries("win-x64")))
                    Assert.False(File.Exists(Path.Combine(AppContext.BaseDirectory, library)), "no " + library + " beside a .NET program");
            }
        }

        // The export table of a PE file: name -> ordinal, and the number of exported functions.
        static Dictionary<string, int> Exports(byte[] image, out int functions)
        {
            using (PEReader pe = new PEReader(new MemoryStream(image)))
            {
                DirectoryEntry directory = pe.PEHeaders.PEHeader.ExportTableDirectory;
                Assert.True(directory.Size > 0, "the DLL has an export directory");
                int at;
                Assert.True(pe.PEHeaders.TryGetDirectoryOffset(directory, out at), "the export directory lies in a section");
                int ordinalBase = BitConverter.ToInt32(image, at + 16);
                functions = BitConverter.ToInt32(image, at + 20);
                int count = BitConverter.ToInt32(image, at + 24);
                int namesAt = Offset(pe, BitConverter.ToInt32(image, at + 32));
                int ordinalsAt = Offset(pe, BitConverter.ToInt32(image, at + 36));
                Dictionary<string, int> exports = new Dictionary<string, int>();
                for (int i = 0; i < count; ++i)
                {
                    int name = Offset(pe, BitConverter.ToInt32(image, namesAt + 4 * i));
                    int end = Array.IndexOf(image, (byte)0, name);
                    exports.Add(Encoding.ASCII.GetString(image, name, end - name),
                                ordinalBase + BitConverter.ToUInt16(image, ordinalsAt + 2 * i));
                }
                return exports;
            }
        }

        // The file offset of a relative virtual address.
        static int Offset(PEReader pe, int rva)
        {
            foreach (SectionHeader section in pe.PEHeaders.SectionHeaders)
                if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData)
                    return rva - section.VirtualAddress + section.PointerToRawData;
            throw new InvalidDataException("RVA 0x" + rva.ToString("x") + " lies in no section");
        }

        // "    FindPath               @1" lines of a .def file: name -> ordinal.
        static Dictionary<string, int> DefExports(string def)
        {
            return File.ReadAllLines(Source(def))
                .Select(l => Regex.Match(l, @"^\s*(\w+)\s+@(\d+)"))
                .Where(m => m.Success)
                .ToDictionary(m => m.Groups[1].Value, m => int.Parse(m.Groups[2].Value));
        }

        [Theory]
        [InlineData("VantrelLib.dll", "lib/exports/VantrelLib.def")]
        [InlineData("vantrel.dll", "lib/api/vantrel.def")]
        public void EachDllExportsExactlyTheFunctionsOfItsDefWithTheirOrdinals(string dll, string def)
        {
            int functions;
            Dictionary<string, int> exports = Exports(Entry("runtimes/win-x64/native/" + dll), out functions);
            Dictionary<string, int> expected = DefExports(def);
            Assert.Equal(expected.OrderBy(e => e.Value), exports.OrderBy(e => e.Value));
            Assert.Equal(expected.Count, functions);
            log.WriteLine(dll + " exports: " + string.Join(", ", exports.OrderBy(e => e.Value).Select(e => e.Value + " " + e.Key)));
        }

        [Fact]
        public void ThePackageTheHeaderTheAssemblyAndTheLibraryHaveOneVersion()
        {
            Match match = Regex.Match(File.ReadAllText(Source("lib/exports/VantrelLib.h")),
                                      "#define\\s+VANTREL_VERSION_STRING\\s+\"([0-9]+\\.[0-9]+\\.[0-9]+)\"");
            Assert.True(match.Success, "the header defines VANTREL_VERSION_STRING");
            string header = match.Groups[1].Value;

            XDocument nuspec = Nuspec(Nupkg, "VantrelLib");
            Assert.Equal(header, Element(nuspec, "version"));
            Assert.Equal(header, Element(Nuspec(SymbolsNupkg, "VantrelLib.Symbols"), "version"));
            Assert.Equal("VantrelLib." + header + ".nupkg", Path.GetFileName(Nupkg));

            Assembly binding = typeof(VantrelLib).Assembly;
            Assert.Equal(new Version(header + ".0"), binding.GetName().Version);
            Assert.Equal(header, binding.GetCustomAttribute<AssemblyInformationalVersionAttribute>().InformationalVersion);
            Assert.Equal(new Version(header + ".0"),
                         new Version(binding.GetCustomAttribute<AssemblyFileVersionAttribute>().Version));
            // The assembly this program runs is the package's net8.0 one, on the library of the
            // same version.
            Assert.Equal(Entry("lib/net8.0/VantrelLib.Net.dll"), File.ReadAllBytes(binding.Location));
            Assert.Equal(header, Vantrel.Package.LibraryVersion);
            log.WriteLine("version " + header + ": header, packages, assembly and library");
        }
    }
}
