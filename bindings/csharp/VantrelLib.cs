// P/Invoke declarations of VantrelLib's seven exports, with small wrappers for hosts written in
// C#. One file, no dependencies beyond the base class library; add it to the host's project
// (Package.cs beside it is Vantrel.Package, on the vantrel library, and needs this file). New
// hosts use Vantrel.Package.
//
// The library is found by its plain name "VantrelLib": VantrelLib.dll on Windows (beside the
// host's executable or on PATH; the host process must be 64-bit), libVantrelLib.so on Linux
// (beside the host's assembly, through LD_LIBRARY_PATH, or a Mono dllmap). The NuGet package
// VantrelLib carries both under runtimes/<rid>/native/, where .NET finds them in a program
// that references the package; on .NET Core 3.0 and later the binding also looks there beside
// its own assembly (NativeLookup, at the end of this file), for hosts that load it from a
// plugin folder.
//
// Paths and names cross the boundary as narrow strings: zero-terminated byte arrays in the
// code page the library's C runtime uses for file names, which is the ANSI code page on
// Windows. The raw declarations take byte[] so that the host sees what the library writes
// into its arguments (RemoveExtension and RenameUasset cut their paths at the first '.');
// ToNarrow and FromNarrow make and read such arrays. The wrappers do the same for strings,
// and every wrapper checks what the library would read or write past: a null array, a length
// beyond its array, a string without its zero byte (ArgumentException naming the parameter).
//
// Nothing the library returns needs freeing: no export hands memory to the host.
using System;
using System.IO;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;

namespace Vantrel
{
    /// <summary>VantrelLib's seven exports and wrappers that take and give strings.</summary>
    public static class VantrelLib
    {
        /// <summary>The name the library is looked up by: VantrelLib.dll on Windows,
        /// libVantrelLib.so on Linux.</summary>
        public const string LibraryName = "VantrelLib";

        // ---- The exports, ordinals 1 to 7 -----------------------------------------------------
        // Each forwards to its declaration in Native, so that the first call of any of them
        // runs this class's static constructor, which sets up the library lookup, before the
        // runtime looks for the library. Each first checks what the library would read or
        // write past: a null array, a length beyond the array, a string without its zero
        // byte. The library itself trusts its arguments; a wrong one would read or write
        // outside the array.

        /// <summary>Position of the zero-terminated string in text[0, textLen) that holds the
        /// first occurrence of name[0, nameLen), compared case-insensitively (the C runtime's
        /// tolower) with '\' equal to '/'; 0 when there is none.</summary>
        /// <exception cref="ArgumentNullException">name or text is null.</exception>
        /// <exception cref="ArgumentOutOfRangeException">nameLen is negative or longer than
        /// name, or textLen is longer than text.</exception>
        public static uint FindPath(byte[] name, int nameLen, byte[] text, uint textLen)
        {
            if (name == null) throw new ArgumentNullException("name");
            if (text == null) throw new ArgumentNullException("text");
            if (nameLen < 0 || nameLen > name.Length)
                throw new ArgumentOutOfRangeException("nameLen", nameLen,
                    "nameLen must lie between 0 and the length of name (" + name.Length + ")");
            CheckLength(textLen, text, "textLen", "text");
            return Native.FindPath(name, nameLen, text, textLen);
        }

        /// <summary>Stores the name-entry positions (string start - 4) of the first two strings
        /// of text that hold name (zero-terminated) in pos1 and pos2; a position not found
        /// keeps the value passed in. Prints a line when fewer than two or more than two
        /// strings hold the name.</summary>
        /// <exception cref="ArgumentNullException">name or text is null.</exception>
        /// <exception cref="ArgumentException">name holds no zero byte.</exception>
        /// <exception cref="ArgumentOutOfRangeException">textLen is longer than text.</exception>
        public static void FindTwoStringPositions(byte[] name, byte[] text, uint textLen,
                                                  ref uint pos1, ref uint pos2)
        {
            CheckNarrow(name, "name");
            if (text == null) throw new ArgumentNullException("text");
            CheckLength(textLen, text, "textLen", "text");
            Native.FindTwoStringPositions(name, text, textLen, ref pos1, ref pos2);
        }

        /// <summary>Cuts the zero-terminated path at its first '.', in place.</summary>
        /// <exception cref="ArgumentNullException">path is null.</exception>
        /// <exception cref="ArgumentException">path holds no zero byte.</exception>
        public static void RemoveExtension(byte[] path)
        {
            CheckNarrow(path, "path");
            Native.RemoveExtension(path);
        }

        /// <summary>Writes to outputPath the package file2Path under file1Path's names; 1 on
        /// success, 0 on failure. Cuts file1Path and file2Path at their first '.' once each is
        /// read. Passing one array as an input and as outputPath makes the output go to the
        /// cut path.</summary>
        /// <exception cref="ArgumentNullException">An array is null.</exception>
        /// <exception cref="ArgumentException">An array holds no zero byte.</exception>
        public static int RenameUasset(byte[] file1Path, byte[] file2Path, byte[] outputPath)
        {
            CheckNarrow(file1Path, "file1Path");
            CheckNarrow(file2Path, "file2Path");
            CheckNarrow(outputPath, "outputPath");
            return Native.RenameUasset(file1Path, file2Path, outputPath);
        }

        /// <summary>RenameUasset under a second name.</summary>
        /// <exception cref="ArgumentNullException">An array is null.</exception>
        /// <exception cref="ArgumentException">An array holds no zero byte.</exception>
        public static int SwapFiles(byte[] file1Path, byte[] file2Path, byte[] outputPath)
        {
            CheckNarrow(file1Path, "file1Path");
            CheckNarrow(file2Path, "file2Path");
            CheckNarrow(outputPath, "outputPath");
            return Native.SwapFiles(file1Path, file2Path, outputPath);
        }

        /// <summary>Moves path past the last '\' or '/' of the zero-terminated string it points
        /// to. The pointer must point into memory that stays put during the call (a pinned
        /// array); TurnPathIntoFilename(byte[]) does the pinning.</summary>
        /// <exception cref="ArgumentNullException">path is IntPtr.Zero.</exception>
        public static void TurnPathIntoFilename(ref IntPtr path)
        {
            if (path == IntPtr.Zero) throw new ArgumentNullException("path", "path points to no string");
            Native.TurnPathIntoFilename(ref path);
        }

        /// <summary>Releases a block of the library's C runtime heap. Only for memory the
        /// library allocated; IntPtr.Zero does nothing. No export returns such a block
        /// today.</summary>
        public static void unmanaged_delete(IntPtr block)
        {
            Native.unmanaged_delete(block);
        }

        // A zero-terminated array: the library reads it up to its first zero byte.
        private static void CheckNarrow(byte[] bytes, string parameter)
        {
            if (bytes == null) throw new ArgumentNullException(parameter);
            if (Array.IndexOf(bytes, (byte)0) < 0)
                throw new ArgumentException(parameter + " is not zero-terminated", parameter);
        }

        private static void CheckLength(uint length, byte[] bytes, string parameter, string array)
        {
            if (length > (uint)bytes.Length)
                throw new ArgumentOutOfRangeException(parameter, length,
                    parameter + " is longer than " + array + " (" + bytes.Length + " bytes)");
        }

        // The declarations. Only blittable types cross: byte arrays (pinned, so the library
        // writes into the caller's array on Mono, .NET Framework and .NET alike; [In, Out]
        // keeps that true for a marshaller that copies), 32-bit integers (the results are int,
        // not bool, whose marshalling differs between runtimes and calling conventions),
        // pointers passed by reference.
        private static class Native
        {
            [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            public static extern uint FindPath([In] byte[] name, int nameLen, [In] byte[] text,
                                               uint textLen);

            [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            public static extern void FindTwoStringPositions([In] byte[] name, [In] byte[] text,
                                                             uint textLen, ref uint pos1,
                                                             ref uint pos2);

            [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            public static extern void RemoveExtension([In, Out] byte[] path);

            [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            public static extern int RenameUasset([In, Out] byte[] file1Path,
                                                  [In, Out] byte[] file2Path,
                                                  [In, Out] byte[] outputPath);

            [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            public static extern int SwapFiles([In, Out] byte[] file1Path,
                                               [In, Out] byte[] file2Path,
                                               [In, Out] byte[] outputPath);

            [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            public static extern void TurnPathIntoFilename(ref IntPtr path);

            [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            public static extern void unmanaged_delete(IntPtr block);
        }

        static VantrelLib()
        {
            NativeLookup.Register();
        }

        // ---- Narrow strings -------------------------------------------------------------------

        private static volatile Encoding pathEncoding;

        /// <summary>The encoding of the narrow strings the wrappers pass: on Windows the ANSI
        /// code page (GetACP) on every runtime, elsewhere Encoding.Default, the encoding of file
        /// names (UTF-8 on Mono and .NET). The package's assemblies take the Windows code pages
        /// from System.Text.Encoding.CodePages (CodePagesEncodingProvider, asked directly and
        /// never registered for the process), so the ANSI code page is right on .NET Framework,
        /// .NET and Mono alike, under Wine too; a copy of this file compiled into a host's
        /// assembly without that provider takes the runtime's own code pages. A host may set
        /// another encoding; characters it cannot encode make ToNarrow throw.</summary>
        /// <exception cref="NotSupportedException">On Windows, neither the provider nor the
        /// runtime has the ANSI code page (set PathEncoding then).</exception>
        public static Encoding PathEncoding
        {
            get
            {
                Encoding encoding = pathEncoding;
                if (encoding == null)
                {
                    encoding = PathEncodingFor(Environment.OSVersion.Platform == PlatformID.Win32NT
                                               ? (int)GetACP() : 0);
                    pathEncoding = encoding;
                }
                return encoding;
            }
            set
            {
                if (value == null) throw new ArgumentNullException("value");
                pathEncoding = Strict(value);
            }
        }

        [DllImport("kernel32.dll", ExactSpelling = true)]
        private static extern uint GetACP();

        // The encoding of narrow strings in a process whose ANSI code page is ansiCodePage
        // (Windows), or 0 for a system whose file names are in Encoding.Default. Never another
        // code page than the one asked for: where there is none, NotSupportedException.
        internal static Encoding PathEncodingFor(int ansiCodePage)
        {
            if (ansiCodePage == 0) return Strict(Encoding.Default);
            Encoding encoding = CodePageEncoding(ansiCodePage);
            if (encoding == null)
                throw new NotSupportedException(
                    "the ANSI code page " + ansiCodePage + " has no encoding in this runtime " +
                    "(System.Text.Encoding.CodePages provides it): set VantrelLib.PathEncoding");
            return encoding;
        }

        // The code page's encoding (strict), or null where there is none for it. First from
        // CodePagesEncodingProvider (part of .NET's shared framework; for netstandard2.0 the
        // package System.Text.Encoding.CodePages, which the package depends on), asked
        // directly: registering it would change Encoding.GetEncoding for the whole process.
        // Then from the runtime: .NET Framework and Mono have the Windows code pages built in
        // (Mono only those of its I18N assemblies), .NET has UTF-8, UTF-16, ASCII and Latin-1.
        internal static Encoding CodePageEncoding(int codePage)
        {
#if NETCOREAPP || VANTREL_CODE_PAGES
            Encoding provided = CodePagesEncodingProvider.Instance.GetEncoding(codePage);
            if (provided != null) return Strict(provided);
#endif
            try
            {
                return Strict(Encoding.GetEncoding(codePage));
            }
            catch (ArgumentException)
            {
                return null;  // no such code page
            }
            catch (NotSupportedException)
            {
                return null;  // a code page this runtime lacks
            }
        }

        // A copy that throws on characters it cannot encode instead of writing '?'.
        private static Encoding Strict(Encoding encoding)
        {
            Encoding strict = (Encoding)encoding.Clone();
            strict.EncoderFallback = EncoderFallback.ExceptionFallback;
            return strict;
        }

        /// <summary>text in PathEncoding with a terminating zero byte. Throws ArgumentException
        /// when text holds a zero character or one PathEncoding cannot encode.</summary>
        /// <exception cref="ArgumentNullException">text is null.</exception>
        /// <exception cref="ArgumentException">text holds a zero character or one PathEncoding
        /// cannot encode.</exception>
        public static byte[] ToNarrow(string text)
        {
            return ToNarrow(text, "text");
        }

        // ToNarrow for the argument named parameter.
        internal static byte[] ToNarrow(string text, string parameter)
        {
            return ToNarrow(text, parameter, PathEncoding);
        }

        internal static byte[] ToNarrow(string text, string parameter, Encoding encoding)
        {
            if (text == null) throw new ArgumentNullException(parameter);
            if (text.IndexOf('\0') >= 0)
                throw new ArgumentException("a narrow string cannot hold a zero character", parameter);
            byte[] bytes;
            try
            {
                bytes = encoding.GetBytes(text);
            }
            catch (EncoderFallbackException e)
            {
                throw new ArgumentException(
                    "\"" + text + "\" cannot be written in " + encoding.WebName, parameter, e);
            }
            byte[] narrow = new byte[bytes.Length + 1];
            Buffer.BlockCopy(bytes, 0, narrow, 0, bytes.Length);
            return narrow;
        }

        /// <summary>The string that starts at bytes[start] and ends before the first zero byte
        /// (or at the end of the array), decoded from PathEncoding.</summary>
        /// <exception cref="ArgumentNullException">bytes is null.</exception>
        /// <exception cref="ArgumentOutOfRangeException">start lies outside bytes.</exception>
        public static string FromNarrow(byte[] bytes, int start = 0)
        {
            if (bytes == null) throw new ArgumentNullException("bytes");
            if (start < 0 || start > bytes.Length)
                throw new ArgumentOutOfRangeException("start", start,
                    "start must lie between 0 and the length of bytes (" + bytes.Length + ")");
            int end = Array.IndexOf(bytes, (byte)0, start);
            if (end < 0) end = bytes.Length;
            return PathEncoding.GetString(bytes, start, end - start);
        }

        // ---- Wrappers -------------------------------------------------------------------------

        /// <summary>RenameUasset: writes to output the package second under first's names.
        /// True when the output was written; on false, whatever was at output is untouched and
        /// the reason is on stdout.</summary>
        /// <exception cref="ArgumentNullException">A path is null.</exception>
        /// <exception cref="ArgumentException">A path holds a zero character or one PathEncoding
        /// cannot encode.</exception>
        public static bool Rename(string first, string second, string output)
        {
            string firstCut, secondCut;
            return Rename(first, second, output, out firstCut, out secondCut);
        }

        /// <summary>Rename, also giving the two input paths as the library left them: cut at
        /// their first '.' when their file was read (C:\mods.new\Hero.uasset becomes C:\mods),
        /// unchanged otherwise.</summary>
        /// <exception cref="ArgumentNullException">A path is null.</exception>
        /// <exception cref="ArgumentException">A path holds a zero character or one PathEncoding
        /// cannot encode.</exception>
        public static bool Rename(string first, string second, string output, out string firstCut,
                                  out string secondCut)
        {
            byte[] a = ToNarrow(first, "first"), b = ToNarrow(second, "second");
            byte[] c = ToNarrow(output, "output");
            int result = RenameUasset(a, b, c);
            firstCut = FromNarrow(a);
            secondCut = FromNarrow(b);
            return result == 1;
        }

        /// <summary>FindPath of name in the whole of text.</summary>
        /// <exception cref="ArgumentNullException">name or text is null.</exception>
        /// <exception cref="ArgumentException">name holds a zero character or one PathEncoding
        /// cannot encode.</exception>
        public static uint FindPath(string name, byte[] text)
        {
            byte[] narrow = ToNarrow(name, "name");
            if (text == null) throw new ArgumentNullException("text");
            return FindPath(narrow, narrow.Length - 1, text, (uint)text.Length);
        }

        /// <summary>FindTwoStringPositions of name in the whole of text.</summary>
        /// <exception cref="ArgumentNullException">name or text is null.</exception>
        /// <exception cref="ArgumentException">name holds a zero character or one PathEncoding
        /// cannot encode.</exception>
        public static void FindTwoStringPositions(string name, byte[] text, ref uint pos1,
                                                  ref uint pos2)
        {
            byte[] narrow = ToNarrow(name, "name");
            if (text == null) throw new ArgumentNullException("text");
            FindTwoStringPositions(narrow, text, (uint)text.Length, ref pos1, ref pos2);
        }

        /// <summary>path as RemoveExtension leaves it: up to its first '.'.</summary>
        /// <exception cref="ArgumentNullException">path is null.</exception>
        /// <exception cref="ArgumentException">path holds a zero character or one PathEncoding
        /// cannot encode.</exception>
        public static string RemoveExtension(string path)
        {
            byte[] narrow = ToNarrow(path, "path");
            RemoveExtension(narrow);
            return FromNarrow(narrow);
        }

        /// <summary>TurnPathIntoFilename on a zero-terminated array: the index at which the
        /// name after the last separator starts (0 without a separator).</summary>
        /// <exception cref="ArgumentNullException">path is null.</exception>
        /// <exception cref="ArgumentException">path holds no zero byte.</exception>
        public static int TurnPathIntoFilename(byte[] path)
        {
            CheckNarrow(path, "path");
            GCHandle pin = GCHandle.Alloc(path, GCHandleType.Pinned);
            try
            {
                IntPtr start = pin.AddrOfPinnedObject();
                IntPtr p = start;
                TurnPathIntoFilename(ref p);
                return (int)(p.ToInt64() - start.ToInt64());
            }
            finally
            {
                pin.Free();
            }
        }

        /// <summary>The part of path after its last '\' or '/', as TurnPathIntoFilename finds
        /// it.</summary>
        /// <exception cref="ArgumentNullException">path is null.</exception>
        /// <exception cref="ArgumentException">path holds a zero character or one PathEncoding
        /// cannot encode.</exception>
        public static string TurnPathIntoFilename(string path)
        {
            byte[] narrow = ToNarrow(path, "path");
            return FromNarrow(narrow, TurnPathIntoFilename(narrow));
        }
    }

    // Where .NET looks for the libraries, beyond its own probing. A program that references the
    // NuGet package lists the package's native files in its deps.json, and .NET finds them
    // there; a host that loads this assembly from a folder of its own (a mod manager's plugin
    // folder, with the package's runtimes/ folder copied beside the assembly) has no such
    // list. For it, a resolver registered for this assembly loads
    // runtimes/<rid>/native/<file> beside the assembly when that file exists, and otherwise
    // leaves the lookup to .NET; it serves both libraries, VantrelLib and vantrel. NativeLibrary
    // and its resolver exist on .NET Core 3.0 and later only: the net8.0 assembly calls them,
    // the netstandard2.0 one reaches them by reflection; on .NET Framework and Mono nothing is
    // registered and their own probing applies (beside the program, PATH or LD_LIBRARY_PATH,
    // Mono's dllmap). Only the package's assembly registers it (PackageAssembly).
    internal static class NativeLookup
    {
        // The runtime identifier of the package's folder for this process, or null on a
        // platform the package has no libraries for.
        internal static string RuntimeIdentifier()
        {
            Architecture architecture = RuntimeInformation.ProcessArchitecture;
            if (RuntimeInformation.IsOSPlatform(OSPlatform.Windows))
                return architecture == Architecture.X64 ? "win-x64" : null;
            if (RuntimeInformation.IsOSPlatform(OSPlatform.Linux))
            {
                if (architecture == Architecture.X64) return "linux-x64";
                if (architecture == Architecture.Arm64) return "linux-arm64";
            }
            return null;
        }

        // The file of the library named library (as in DllImport) on this system, or null for
        // a name that is neither of the package's libraries.
        internal static string FileName(string library)
        {
            bool windows = RuntimeInformation.IsOSPlatform(OSPlatform.Windows);
            if (library == VantrelLib.LibraryName) return windows ? "VantrelLib.dll" : "libVantrelLib.so";
            if (library == ApiLibraryName) return windows ? "vantrel.dll" : "libvantrel.so";
            return null;
        }

        // The name Vantrel.Package imports the vantrel library by.
        internal const string ApiLibraryName = "vantrel";

        // Where the package puts the library for this process, below assemblyFolder; null on a
        // platform the package has no library for, or for another library.
        internal static string PackagePath(string assemblyFolder, string library)
        {
            string rid = RuntimeIdentifier(), file = FileName(library);
            if (rid == null || file == null) return null;
            return Path.Combine(assemblyFolder, "runtimes", rid, "native", file);
        }

        // The package's assembly. A host that compiles this file into an assembly of its own
        // gets no resolver: an assembly takes only one, and that one is the host's to set.
        internal const string PackageAssembly = "VantrelLib.Net";

        private static readonly object gate = new object();
        private static bool attempted;

        // True once the resolver is registered: in the package's assembly on .NET Core 3.0 and
        // later, unless the host registered its own for that assembly first.
        internal static bool Registered { get; private set; }

        // Registers the resolver once; every class with imports calls it from its static
        // constructor.
        internal static void Register()
        {
            lock (gate)
            {
                if (attempted) return;
                attempted = true;
                if (typeof(NativeLookup).Assembly.GetName().Name != PackageAssembly) return;
                Registered = SetResolver();
            }
        }

        // The folder of this assembly, or null where it has none (a single-file or native AOT
        // program: its libraries lie beside the program, where .NET looks by itself).
#if NET5_0_OR_GREATER
        [System.Diagnostics.CodeAnalysis.UnconditionalSuppressMessage("SingleFile", "IL3000",
            Justification = "An empty Location is handled: the lookup is left to .NET")]
#endif
        private static string AssemblyFolder(Assembly assembly)
        {
            string location = assembly.Location;
            return string.IsNullOrEmpty(location) ? null : Path.GetDirectoryName(location);
        }

        // The library file of the package beside assembly for name, or null.
        private static string Find(string name, Assembly assembly)
        {
            string folder = AssemblyFolder(assembly);
            if (folder == null) return null;
            string path = PackagePath(folder, name);
            return path != null && File.Exists(path) ? path : null;
        }

#if NETCOREAPP3_0_OR_GREATER
        private static bool SetResolver()
        {
            try
            {
                NativeLibrary.SetDllImportResolver(typeof(NativeLookup).Assembly, Resolve);
                return true;
            }
            catch (InvalidOperationException)
            {
                return false;  // the host registered a resolver for this assembly first: it decides
            }
        }

        // A library that is there but cannot be loaded (another architecture, a missing
        // dependency) fails here with the loader's reason.
        private static IntPtr Resolve(string name, Assembly assembly, DllImportSearchPath? searchPath)
        {
            string path = Find(name, assembly);
            return path == null ? IntPtr.Zero : NativeLibrary.Load(path);
        }
#else
        // NativeLibrary.Load(string), once the resolver is registered.
        private static MethodInfo load;

        private static bool SetResolver()
        {
            Assembly runtime = typeof(Marshal).Assembly;
            Type nativeLibrary = runtime.GetType("System.Runtime.InteropServices.NativeLibrary");
            Type resolverType = runtime.GetType("System.Runtime.InteropServices.DllImportResolver");
            if (nativeLibrary == null || resolverType == null) return false;
            MethodInfo set = nativeLibrary.GetMethod("SetDllImportResolver",
                                                     new[] { typeof(Assembly), resolverType });
            MethodInfo loadPath = nativeLibrary.GetMethod("Load", new[] { typeof(string) });
            MethodInfo resolve = typeof(NativeLookup).GetMethod("Resolve",
                                                                BindingFlags.NonPublic | BindingFlags.Static);
            if (set == null || loadPath == null || resolve == null) return false;
            load = loadPath;
            try
            {
                set.Invoke(null, new object[] { typeof(NativeLookup).Assembly,
                                                Delegate.CreateDelegate(resolverType, resolve) });
                return true;
            }
            catch (TargetInvocationException e) when (e.InnerException is InvalidOperationException)
            {
                return false;  // the host registered a resolver for this assembly first: it decides
            }
        }

        private static IntPtr Resolve(string name, Assembly assembly, DllImportSearchPath? searchPath)
        {
            string path = Find(name, assembly);
            if (path == null) return IntPtr.Zero;
            // A library that is there but cannot be loaded (another architecture, a missing
            // dependency) fails here with the loader's reason.
            try
            {
                return (IntPtr)load.Invoke(null, new object[] { path });
            }
            catch (TargetInvocationException e)
            {
                System.Runtime.ExceptionServices.ExceptionDispatchInfo.Capture(e.InnerException).Throw();
                throw;
            }
        }
#endif
    }
}
