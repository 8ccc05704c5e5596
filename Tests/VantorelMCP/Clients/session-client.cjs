// The official TypeScript SDK's client over its Streamable HTTP transport
// (the session-based protocol): initialize, list the tools, call one, end
// the session. Prints what it saw as one JSON line.
//     node session-client.cjs URL [TOKEN]
const { Client } = require('@modelcontextprotocol/sdk/client/index.js');
const { StreamableHTTPClientTransport } = require('@modelcontextprotocol/sdk/client/streamableHttp.js');

async function main() {
  const [url, token] = process.argv.slice(2);
  const headers = token ? { Authorization: `Bearer ${token}` } : {};
  const transport = new StreamableHTTPClientTransport(new URL(url), { requestInit: { headers } });
  const client = new Client({ name: 'vantorel-tests', version: '1.0.0' });
  await client.connect(transport);
  const sessionId = transport.sessionId;
  const protocolVersion = transport.protocolVersion;
  const listed = await client.listTools();
  const called = await client.callTool({ name: 'list_scans', arguments: { website: 'example.com', limit: 3 } });
  const pinged = await client.ping();
  await transport.terminateSession();
  await client.close();
  console.log(JSON.stringify({
    server: client.getServerVersion(),
    instructions: client.getInstructions(),
    protocolVersion,
    sessionId,
    tools: listed.tools.map((tool) => ({ name: tool.name, annotations: tool.annotations, required: tool.inputSchema.required ?? [] })),
    called,
    pinged,
  }));
}

main().catch((error) => {
  console.error(error && error.stack ? error.stack : String(error));
  process.exit(1);
});
