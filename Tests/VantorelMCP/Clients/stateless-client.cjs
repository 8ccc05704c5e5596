// The SDK 2 client, which speaks the stateless protocol: discover the
// server, list the tools, call one. Prints what it saw as one JSON line.
//     node stateless-client.cjs URL
const { Client, StreamableHTTPClientTransport } = require('@modelcontextprotocol/client');

async function main() {
  const [url] = process.argv.slice(2);
  const transport = new StreamableHTTPClientTransport(new URL(url));
  // Pinned: no fallback to initialize, so only the stateless protocol can pass.
  const client = new Client({ name: 'vantorel-tests', version: '1.0.0' },
                            { versionNegotiation: { mode: { pin: '2026-07-28' } } });
  await client.connect(transport);
  const listed = await client.listTools();
  const called = await client.callTool({ name: 'scan_website', arguments: { url: 'example.com' } });
  console.log(JSON.stringify({
    server: client.getServerVersion(),
    protocolVersion: transport.protocolVersion,
    tools: listed.tools.map((tool) => tool.name),
    called,
  }));
  await client.close();
}

main().catch((error) => {
  console.error(error && error.stack ? error.stack : String(error));
  process.exit(1);
});
